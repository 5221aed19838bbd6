// The opacity of page objects: the opacities the content gives its images, reading one object's,
// and setting it for several as one undo step.
#include <gtest/gtest.h>

#include "objects/element_operations.h"
#include "objects/opacity.h"
#include "object_fixture.h"
#include "pdf/document.h"
#include "pdf/engine.h"
#include "support/content_fixture.h"
#include "support/document_fixture.h"
#include "objects/element_clipboard.h"
#include "support/page_pixels.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

// Runs the given content over fixed resources: /GS1 sets the fill opacity to ca, /GS2 sets only
// the stroke opacity, and /Fm1 is a form that itself draws /Im1. Black and near-black 1 × 1 images
// suffice, since only their draws are counted.
pdf::Bytes one_page(const std::string& content, double ca = 0.4) {
    test::ContentPdf pdf;
    QPDFObjectHandle gs = QPDFObjectHandle::parse("<< /ca " + std::to_string(ca) + " >>");
    QPDFObjectHandle plain = QPDFObjectHandle::parse("<< /CA 0.3 >>");
    QPDFObjectHandle resources = pdf.resources({{"/XObject", "/Im1", pdf.image(1, 1, 0, 0, 0)},
                                                {"/XObject", "/Im2", pdf.image(1, 1, 9, 9, 9)},
                                                {"/XObject", "/Fm1", pdf.form("q /Im1 Do Q")},
                                                {"/ExtGState", "/GS1", gs},
                                                {"/ExtGState", "/GS2", plain}});
    pdf.page({content}, resources);
    return pdf.bytes();
}

TEST(ImageFillOpacities, FollowTheGraphicsStateAtEachImageDraw) {
    struct Case {
        const char* name;
        std::string content;
        double ca;
        // One opacity for each image draw, in content order.
        std::vector<float> want;
    };
    // Only ca counts, so /GS2 leaves the 0.4 of /GS1 in place, and 1.5 is capped at 1. A Q with
    // nothing saved falls back to the initial opacity of 1. The image inside /Fm1 gives no entry,
    // so that case has one value, for /Im2. Likewise an unknown /GS9 changes nothing and an
    // unknown /Im9 adds no entry, which keeps the list in step with the images really drawn.
    const Case cases[] = {
        {"saved and restored", "q /GS1 gs /Im1 Do Q /Im2 Do", 0.4, {0.4f, 1.0f}},
        {"gs without ca", "/GS1 gs /GS2 gs /Im1 Do", 0.4, {0.4f}},
        {"ca above 1", "/GS1 gs /Im1 Do", 1.5, {1.0f}},
        {"Q without q", "/GS1 gs Q /Im1 Do", 0.4, {1.0f}},
        {"forms are not entered", "/GS1 gs /Fm1 Do /Im2 Do", 0.4, {0.4f}},
        {"inline images count", "/GS1 gs BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI /Im1 Do", 0.4, {0.4f, 0.4f}},
        {"unknown names", "/GS9 gs /Im9 Do /Im1 Do", 0.4, {1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> got = pdf::image_fill_opacities(one_page(c.content, c.ca), 0);
        // The lengths must agree before the loop indexes both lists.
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 1e-6);
    }
    // A missing page and an unreadable file both give an empty list, not an error.
    EXPECT_TRUE(pdf::image_fill_opacities(one_page("/Im1 Do"), 3).empty());
    EXPECT_TRUE(pdf::image_fill_opacities(pdf::Bytes{'x'}, 0).empty());
}

TEST(SetOpacity, ChangesOnlyTheAlphaOfFillAndStrokeAsOneUndoStep) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::mixed_objects_page());
    // The image drawn after the inline one is paired with its own draw, not shifted by it.
    auto read = objects::image_opacity(doc, 0, 3);
    ASSERT_TRUE(read);
    EXPECT_NEAR(*read, 0.4f, 1e-6);

    struct Case {
        float opacity;
        unsigned alpha;
    };
    // The request is limited and then stored in 8 bits: 0.5 · 255 = 127.5 becomes 128, and 1.7 is
    // capped at 255. Zero gives 13, about 5 % of 255, so an object cannot be made wholly invisible
    // this way.
    const Case cases[] = {{0.0f, 13}, {0.5f, 128}, {1.7f, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        const std::size_t steps = doc.undo_stack().size();
        ASSERT_TRUE(objects::set_opacity(doc, 0, {0, 1}, c.opacity));
        // A path and an image are changed together, still as a single step.
        EXPECT_EQ(doc.undo_stack().size(), steps + 1);
        auto page = doc.page(0);
        FPDF_PAGEOBJECT square = pdf::engine().FPDFPage_GetObject(page->get(), 0);
        unsigned r = 0, g = 0, b = 0, a = 0;
        ASSERT_TRUE(pdf::engine().FPDFPageObj_GetFillColor(square, &r, &g, &b, &a));
        // The red must survive: the engine sets colour and alpha in one call, so changing the
        // alpha means passing the colour back.
        EXPECT_EQ((std::array<unsigned, 4>{r, g, b, a}), (std::array<unsigned, 4>{255, 0, 0, c.alpha}));
        ASSERT_TRUE(pdf::engine().FPDFPageObj_GetStrokeColor(square, &r, &g, &b, &a));
        // The stroke alpha follows too, although the square is drawn with a fill only.
        EXPECT_EQ(a, c.alpha);
        auto path_read = objects::image_opacity(doc, 0, 0);
        auto image_read = objects::image_opacity(doc, 0, 1);
        ASSERT_TRUE(path_read && image_read);
        // The reading is compared with the stored alpha, not the request: after asking for 0 it is
        // 13 / 255, about 0.051.
        EXPECT_NEAR(*path_read, c.alpha / 255.0f, 1e-6);
        EXPECT_NEAR(*image_read, c.alpha / 255.0f, 1e-6);
    }
}

TEST(SetOpacity, LeavesThePatternAndTheType3TextAsTheyWere) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::mixed_objects_page());
    auto before = test::poppler_render(dir, **doc.snapshot());
    // The check needs a renderer other than the editing engine, run as an external tool; without
    // it the test is skipped, not failed.
    if (!before) GTEST_SKIP() << "pdftoppm is not available";
    ASSERT_TRUE(objects::set_opacity(doc, 0, {0}, 0.5f));
    auto after = test::poppler_render(dir, **doc.snapshot());
    ASSERT_TRUE(after);
    // Red at half opacity over white keeps red at 255 and leaves about half of the white in green
    // and blue, 127. The margin of 6 absorbs rounding.
    EXPECT_TRUE(test::near(after->at(30, 30), {255, 127, 127}, 6));  // the square, half transparent
    // Two points along the shading, one in the Type3 glyph and one in the first image. They must
    // match exactly, since only object 0 was changed and rewriting the page must not disturb the
    // rest.
    for (auto [x, y] : {std::pair{70.0f, 80.0f}, {95.0f, 80.0f}, {135.0f, 75.0f}, {80.0f, 30.0f}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_EQ(after->at(x, y), before->at(x, y));
    }
}

TEST(SetOpacity, RefusesWhatItCannotChangeAndLeavesTheDocumentAlone) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::mixed_objects_page());
    const pdf::Bytes before = **doc.snapshot();
    struct Case {
        const char* name;
        std::vector<std::uint64_t> objects;
        float opacity;
        std::string message;
    };
    // In the first two cases object 0 could be changed by itself, but one bad index refuses the
    // whole selection. An empty message means that only the failure is checked.
    const Case cases[] = {
        {"second index past the list", {0, 40, 1}, 0.5f, ""},
        {"a pattern-filled path", {0, 4}, 0.5f,
         "L'opacité de cet objet ne peut pas être changée sans altérer sa peinture (motif, dégradé, police Type3 ou "
         "objet de formulaire)."},
        {"Type3 text", {5}, 0.5f,
         "L'opacité de cet objet ne peut pas être changée sans altérer sa peinture (motif, dégradé, police Type3 ou "
         "objet de formulaire)."},
        {"not a number", {0}, std::numeric_limits<float>::quiet_NaN(), "Opacité invalide."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto refused = objects::set_opacity(doc, 0, c.objects, c.opacity);
        ASSERT_FALSE(refused);
        if (!c.message.empty()) EXPECT_EQ(refused.error().message(), c.message);
        EXPECT_TRUE(doc.undo_stack().empty());
        // Equal bytes show that object 0 was not changed before the later index was found
        // unusable.
        EXPECT_EQ(**doc.snapshot(), before);
    }
}

}  // namespace

namespace {

// The opacity read for the panel is the one the object shows, however it got there: a pasted
// copy arrives as one form object, which holds no colour of its own.
TEST(ReadOpacity, IsTheOneShownHoweverTheObjectCame) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(300, 300).rect(10, 10, 40, 40, {1, 0, 0}).bytes());
    ASSERT_TRUE(objects::set_opacity(doc, 0, {0}, 0.678f));
    auto copied = objects::copy_elements(doc, 0, {{pdf::ElementRefKind::PageObject, 0}});
    ASSERT_TRUE(copied) << copied.error().full_message();
    auto pasted = objects::paste_elements(doc, copied->first, 0, 60, 60);
    ASSERT_TRUE(pasted && pasted->size() == 1) << pasted.error().full_message();
    const std::uint64_t copy = pasted->front().index;
    // A later change taken back, then the file saved and opened again.
    ASSERT_TRUE(objects::set_opacity(doc, 0, {0}, 0.2f));
    // Takes back only the 0.2, so the expected opacity is again the earlier 0.678.
    ASSERT_TRUE(doc.undo());
    // A second document built from the saved bytes can only know the opacity from the file, not
    // from anything the first one remembers.
    Document reopened = test::open_document(dir, *doc.snapshot_vec(), "rouvert.pdf");

    // 0.678 · 255 = 172.89 is stored as 173, which reads back as 0.6784. That differs from the
    // request by far more than the 1e-6 tolerance below.
    const float want = 173 / 255.0f;  // 0.678 as the engine stores it
    struct Case {
        const char* name;
        const Document* document;
        std::uint64_t object;
    };
    // The index obtained when pasting is used again in the reopened file, so object order must
    // survive saving.
    const Case cases[] = {{"drawn", &doc, 0}, {"pasted", &doc, copy}, {"reopened", &reopened, 0},
                          {"pasted and reopened", &reopened, copy}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = objects::image_opacity(*c.document, 0, c.object);
        ASSERT_TRUE(read) << read.error().full_message();
        EXPECT_NEAR(*read, want, 1e-6);
    }
}

}  // namespace
