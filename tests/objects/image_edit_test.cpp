// Changing image objects (move, resize, turn, delete, insert from a file) and reading their pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "object_fixture.h"
#include "objects/image_operations.h"
#include "objects/object_reads.h"
#include "pdf/document.h"
#include "pdf/engine.h"
#include "pdf/page_object_bounds.h"
#include "platform/image_codec.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

// Non-finite values for the refusal cases: a NaN fails both sides of a range test and an infinity
// passes a plain minimum-size test, so a size check alone would not stop them.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Reads the box back from the page in the engine instead of relying on what an operation returned.
// The object number is a position in the page's list, so it must be worked out again after a
// deletion. Failures are recorded with EXPECT, since ASSERT cannot be used in a function that
// returns a value, and an empty box is returned.
pdf::Rect box_of(const Document& doc, std::uint64_t object) {
    auto page = doc.page(0);
    EXPECT_TRUE(page);
    if (!page) return {};
    FPDF_PAGEOBJECT found = pdf::engine().FPDFPage_GetObject(page->get(), static_cast<int>(object));
    // A null object, as for an index past the list, becomes an empty optional here and never
    // reaches the bounds call.
    const auto rect = found ? pdf::page_object_bounds(found, pdf::ElementKind::Image) : std::nullopt;
    EXPECT_TRUE(rect);
    return rect.value_or(pdf::Rect{});
}

// Compares side by side with a tolerance in points, because boxes computed from float matrices
// rarely match to the last bit.
void expect_box(const pdf::Rect& got, const pdf::Rect& want, float tolerance = 0.05f) {
    EXPECT_NEAR(got.left, want.left, tolerance);
    EXPECT_NEAR(got.bottom, want.bottom, tolerance);
    EXPECT_NEAR(got.right, want.right, tolerance);
    EXPECT_NEAR(got.top, want.top, tolerance);
}

// Drops the rectangle and keeps only success or the error, so that rotate_image fits the same
// table column as the operations whose results are returned there directly.
pdf::Status status_of(const pdf::Result<pdf::Rect>& result) {
    if (!result) return pdf::fail(result.error());
    return {};
}

// The document serialised afresh by the engine, without the file identifier the engine makes
// anew at every save.
std::string engine_bytes(const Document& doc) {
    auto bytes = doc.engine().save_to_bytes();
    EXPECT_TRUE(bytes);
    std::string text = bytes ? std::string(pdf::as_chars(*bytes)) : std::string();
    // The search runs backwards, so the last identifier in the file is the one found. The erase
    // stops just before the closing bracket: "/ID[<a><b>]" leaves "]". Without this, two saves of
    // an unchanged document would compare as different.
    if (const auto id = text.rfind("/ID["); id != std::string::npos) text.erase(id, text.find(']', id) - id);
    return text;
}

// The bytes of the current state: after an undo or a rollback, those it was loaded from.
pdf::Bytes state_bytes(const Document& doc) {
    auto bytes = doc.snapshot();
    EXPECT_TRUE(bytes);
    // Returned by value, so a state kept from before an edit cannot follow the document as it
    // changes.
    return bytes ? **bytes : pdf::Bytes{};
}

TEST(ImageEdits, ChangeTheImageAndUndoRestoresTheExactBytes) {
    // 30° in radians, about 0.5236, for the sines and cosines of the matrix below.
    const double r = 30 * 3.14159265358979 / 180;
    test::TempDir dir;
    // 0 an upright image, 1 an image turned by 30°, 2 one at 170°, 3 a text.
    const pdf::Bytes file = test::PdfBuilder()
                                .page(400, 400)
                                .image(100, 100, 100, 50)
                                .image_matrix(100 * std::cos(r), 100 * std::sin(r), -100 * std::sin(r),
                                              100 * std::cos(r), 250, 250)
                                .image_matrix(-40, 0, 0, -40, 300, 100)
                                .text("Bonjour", 20, 20)
                                .bytes();
    Document doc = test::open_document(dir, file);
    const pdf::Bytes before = state_bytes(doc);

    // Upright: the box maps exactly onto the target, (2, 0, 0, 3, −100, −200).
    ASSERT_TRUE(objects::resize_image(doc, 0, 0, {100, 100, 300, 250}));
    // Traced on the far corner of the 100 × 50 image: x = 200 goes to 2 · 200 − 100 = 300 and y =
    // 150 to 3 · 150 − 200 = 250. The two axes may scale differently because the image is upright.
    expect_box(box_of(doc, 0), {100, 100, 300, 250});
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    ASSERT_TRUE(doc.undo());
    // Bytes are compared, not boxes: scaling the image back could give the same box with a
    // different content stream.
    EXPECT_EQ(state_bytes(doc), before);

    // Turned by 30°: one scale, the larger of the two, about the centres.
    const pdf::Rect turned = box_of(doc, 1);
    // The 100 × 100 image turned by 30° has a box of 100 · (cos 30° + sin 30°), about 136.6, on
    // each side. The target asks for 1.5 times the width but 1.2 times the height. Unequal scales
    // would shear a turned image, so 1.5 is expected on both axes and the result is taller than
    // the target, about 204.9 instead of 163.9.
    const float w = turned.right - turned.left, h = turned.top - turned.bottom;
    const float cx = 200, cy = 200;
    ASSERT_TRUE(objects::resize_image(doc, 0, 1, {cx - 1.5f * w / 2, cy - 1.2f * h / 2, cx + 1.5f * w / 2, cy + 1.2f * h / 2}));
    expect_box(box_of(doc, 1), {cx - 1.5f * w / 2, cy - 1.5f * h / 2, cx + 1.5f * w / 2, cy + 1.5f * h / 2}, 0.2f);
    auto angle = objects::image_angle(doc, 0, 1);
    ASSERT_TRUE(angle);
    // One common scale keeps the angle; an uneven one would have changed it.
    EXPECT_NEAR(*angle, 30, 0.01);

    // 180° to −170° is a turn of +10°, the short way.
    ASSERT_TRUE(objects::rotate_image(doc, 0, 2, -170));
    // The angle passed is the one to end at, not an amount to add: adding −170° to 180° would read
    // back as 10°.
    angle = objects::image_angle(doc, 0, 2);
    ASSERT_TRUE(angle);
    EXPECT_NEAR(*angle, -170, 0.01);

    // Turning to the current angle changes nothing but is one undo step.
    const std::size_t steps = doc.undo_stack().size();
    // Image 0 is upright again here, since its resize was undone, so 0° is its current angle. The
    // step count is taken relative to the edits made so far.
    const pdf::Rect still = box_of(doc, 0);
    auto same = objects::rotate_image(doc, 0, 0, 0);
    ASSERT_TRUE(same);
    // The tolerance is tighter than the default, because a turn by nothing should not shift the
    // returned box at all.
    expect_box(*same, still, 0.001f);
    EXPECT_EQ(doc.undo_stack().size(), steps + 1);

    // The offset is added to both edges of an axis: left and right grow by 10, bottom and top drop
    // by 5, and the size stays.
    ASSERT_TRUE(objects::move_image(doc, 0, 0, 10, -5));
    expect_box(box_of(doc, 0), {still.left + 10, still.bottom - 5, still.right + 10, still.top - 5});

    // Deleting shifts the indices after it; an image inserted then gets the last index.
    ASSERT_TRUE(objects::delete_image(doc, 0, 1));
    // With object 1 gone, the old image 2 is now object 1 and the text, once object 3, is object
    // 2. The refusal proves the shift, as the same index named an image before the deletion.
    auto text_angle = objects::image_angle(doc, 0, 2);
    ASSERT_FALSE(text_angle);
    EXPECT_EQ(text_angle.error().message(), "Cet objet n'est pas une image.");
    platform::RgbaImage red{1, 1, {255, 0, 0, 255}};
    ASSERT_TRUE(objects::insert_image(doc, 0, red, {10, 300, 30, 320}));
    // Three objects, 0 to 2, were left, so the new one is object 3. Its single pixel is stretched
    // over the whole 20 × 20 box.
    expect_box(box_of(doc, 3), {10, 300, 30, 320});
}

TEST(ImageEdits, RefusalsLeaveTheDocumentAndItsHistoryAlone) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(300, 300).image(100, 100, 100, 50).text("Bonjour", 20, 20).bytes());
    const pdf::Bytes before = state_bytes(doc);
    // A null message means that only the failure is checked. The change is a callable, so nothing
    // runs while the table is being built, and each attempt happens between its own checks in the
    // loop.
    struct Case {
        const char* name;
        std::function<pdf::Status()> change;
        const char* message;
    };
    // Page indices count from 0 while messages count from 1, hence index 3 and "Page 4". The box
    // from 10 to 11.5 is 1.5 points high, just under the minimum that the last line of the test
    // accepts. Object 1 is the text, a valid index of the wrong kind, unlike 7, which is past the
    // list.
    const Case cases[] = {
        {"text moved as an image", [&] { return objects::move_image(doc, 0, 1, 5, 5); }, "Cet objet n'est pas une image."},
        {"text deleted as an image", [&] { return objects::delete_image(doc, 0, 1); }, "Cet objet n'est pas une image."},
        {"past the list", [&] { return objects::move_image(doc, 0, 7, 5, 5); }, nullptr},
        {"missing page", [&] { return objects::move_image(doc, 3, 0, 5, 5); }, "Page 4 inexistante"},
        {"NaN offset", [&] { return objects::move_image(doc, 0, 0, kNaN, 0); }, "Déplacement invalide."},
        {"infinite offset", [&] { return objects::move_image(doc, 0, 0, 0, kInfinity); }, "Déplacement invalide."},
        {"resize 1.5 high", [&] { return objects::resize_image(doc, 0, 0, {10, 10, 50, 11.5f}); }, "Dimensions d'image invalides."},
        {"resize NaN", [&] { return objects::resize_image(doc, 0, 0, {10, 10, kNaN, 50}); }, "Dimensions d'image invalides."},
        {"resize infinite", [&] { return objects::resize_image(doc, 0, 0, {-kInfinity, 10, 50, 50}); },
         "Dimensions d'image invalides."},
        {"NaN angle", [&] { return status_of(objects::rotate_image(doc, 0, 0, kNaN)); }, "Angle invalide."},
        {"turn a text", [&] { return status_of(objects::rotate_image(doc, 0, 1, 45)); }, "Cet objet n'est pas une image."},
        {"insert infinite box", [&] { return objects::insert_image(doc, 0, platform::RgbaImage{1, 1, {0, 0, 0, 255}}, {0, 0, kInfinity, 10}); },
         "Dimensions d'image invalides."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto done = c.change();
        // Stops the test on an unexpected success, since there would be no error to read below and
        // the shared document would already be changed for the remaining cases.
        ASSERT_FALSE(done);
        if (c.message) EXPECT_EQ(done.error().message(), c.message);
        // History, modified flag and bytes are checked separately, because a refused edit could
        // leave a trace in one and not in the others.
        EXPECT_TRUE(doc.undo_stack().empty());
        EXPECT_FALSE(doc.modified());
        EXPECT_EQ(state_bytes(doc), before);
    }
    ASSERT_TRUE(objects::resize_image(doc, 0, 0, {10, 10, 50, 12}));  // 2 points is enough
}

TEST(ImageEdits, InsertsAFileChosenByItsExtension) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(300, 300).bytes());
    auto png = platform::encode_png(platform::RgbaImage{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}});
    ASSERT_TRUE(png);
    // Both files hold the same PNG data, so the only difference between the accepted and the
    // refused one is the name.
    for (const char* name : {"vrai.png", "faux.jpg"}) {
        // The temporary stream is closed at the end of the statement, so the data is on disk
        // before it is read. Binary mode keeps newline bytes from being translated on platforms
        // that do so.
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), png->size());
    }
    ASSERT_TRUE(objects::insert_image_file(doc, 0, dir / "vrai.png", {10, 10, 110, 60}));
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    // Three ways to fail with one message: PNG data under a .jpg name, a missing file, and a .txt
    // name, which is not created either.
    for (const char* name : {"faux.jpg", "absent.png", "texte.txt"}) {
        SCOPED_TRACE(name);
        auto refused = objects::insert_image_file(doc, 0, dir / name, {10, 10, 110, 60});
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message(), "Impossible de lire l'image " + (dir / name).string());
        // The one step is the successful insertion above; refusals add none.
        EXPECT_EQ(doc.undo_stack().size(), 1u);
    }
}

TEST(ImageBitmap, GivesThePixelsAtTheirOwnSizeAndLeavesTheDocumentAsItWas) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::mixed_objects_page());
    // A fresh save by the engine would show a change left in its own page objects even if no edit
    // had been recorded.
    const std::string before = engine_bytes(doc);
    const std::uint64_t generation = doc.generation();
    struct Case {
        std::uint64_t object;
        int width, height;
        std::array<std::uint8_t, 4> colour;
    };
    // Sizes are in pixels, not the 40 or 30 points at which the images are drawn. Objects 1 and 3
    // draw the same image, but the second has alpha 0.4 · 255 = 102 while its colour is left
    // unmultiplied at 200.
    const Case cases[] = {{1, 4, 2, {0, 200, 0, 255}}, {2, 2, 2, {0, 0, 255, 255}}, {3, 4, 2, {0, 200, 0, 102}}};  // drawn under a fill opacity of 0.4
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        auto image = objects::image_bitmap(doc, 0, c.object);
        ASSERT_TRUE(image) << image.error().message();
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        // Walks whole RGBA pixels; adding 3 to the index, instead of subtracting from the unsigned
        // size, avoids a wrap on an empty buffer.
        for (std::size_t i = 0; i + 3 < image->pixels.size(); i += 4) {
            ASSERT_EQ((std::array<std::uint8_t, 4>{image->pixels[i], image->pixels[i + 1], image->pixels[i + 2],
                                                   image->pixels[i + 3]}),
                      c.colour);
        }
    }
    auto not_image = objects::image_bitmap(doc, 0, 0);
    ASSERT_FALSE(not_image);
    EXPECT_EQ(not_image.error().message(), "Cet objet n'est pas une image.");
    // A pattern-filled page is not regenerated: the bytes, the generation and the flag stay.
    EXPECT_EQ(engine_bytes(doc), before);
    EXPECT_EQ(doc.generation(), generation);
    EXPECT_FALSE(doc.modified());
}

}  // namespace
