/*
 * Edits page objects through the engine and checks that what the engine would lose on rewriting a
 * page survives. Each edit runs inside Document::edit, where edit_page_objects applies a change to
 * the page, while prepare_page_for_edit can be called alone to see whether a page gets protected.
 * Results are judged by comparing renderings outside given rectangles, and by inspecting the bytes
 * of the current state for leftover marks. The tests also cover what is remembered about pages
 * between calls, and that a failed or dropped step leaves the document as it was.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "pdf/object_model.h"
#include "pdf/page_content.h"
#include "pdf/protect.h"
#include "support/content_fixture.h"
#include "support/document_fixture.h"
#include "support/fragile_page.h"
#include "support/temp_dir.h"

namespace {

constexpr int kImageObject = 3;  // the engine's type number of image page objects

// Gives the position of the first image among the page's objects, or -1 when there is none. An
// object the engine cannot return is skipped, so its type is never asked for.
int image_index(FPDF_PAGE page) {
    const int count = pdf::engine().FPDFPage_CountObjects(page);
    for (int i = 0; i < count; ++i) {
        if (pdf::engine().FPDFPage_GetObject(page, i) != nullptr &&
            pdf::engine().FPDFPageObj_GetType(pdf::engine().FPDFPage_GetObject(page, i)) == kImageObject) {
            return i;
        }
    }
    return -1;
}

// The matrix 1 0 0 1 dx 0 shifts the first image sideways by dx and leaves its size alone. It
// changes only the loaded page object: writing the page content is left to the caller, which is
// edit_page_objects or an explicit FPDFPage_GenerateContent.
pdf::Status move_image(FPDF_PAGE page, double dx) {
    const int index = image_index(page);
    if (index < 0) return pdf::fail(pdf::AppError::message("no image"));
    pdf::engine().FPDFPageObj_Transform(pdf::engine().FPDFPage_GetObject(page, index), 1, 0, 0, 1, dx, 0);
    return {};
}

using test::differing_pixels;
using test::fragile_page;

pdf::RenderedPage render(const Document& doc) { return test::render_fragile_page(doc); }

// Returns a copy, so a state taken before an edit can still be compared after it. A failed
// snapshot throws, which GoogleTest reports as a failure of the running test.
pdf::Bytes current_bytes(const Document& doc) {
    auto bytes = doc.snapshot();
    if (!bytes) throw std::runtime_error(bytes.error().full_message());
    return **bytes;
}

}  // namespace

TEST(EditPageObjects, MovingAnImageLeavesTheRestOfAFragilePageAsItWas) {
    test::TempDir dir;
    Document doc = test::open_document(dir, fragile_page());
    const pdf::RenderedPage before = render(doc);

    auto moved = doc.edit(false, [&] { return pdf::edit_page_objects(doc, 0, [](FPDF_PAGE p) { return move_image(p, -40); }); });
    ASSERT_TRUE(moved) << moved.error().full_message();
    const pdf::RenderedPage after = render(doc);
    // The two rectangles are left out of the comparison: where the image was and where it lands,
    // 150 - 40 = 110 to 180 - 40 = 140. Not one pixel may differ elsewhere.
    EXPECT_EQ(differing_pixels(before, after, {{150, 150, 180, 180}, {110, 150, 140, 180}}), 0);
    // The image did move.
    EXPECT_GT(differing_pixels(before, after, {}), 1000);

    const pdf::Bytes file = current_bytes(doc);
    EXPECT_TRUE(test::xobject_names(file, 0).size() == 1) << testing::PrintToString(test::xobject_names(file, 0));
    // The marked forms exist only during the edit; none may stay in the resulting file.
    EXPECT_EQ(test::objects_with_key(file, "/ZXType3"), 0);
    // Protecting, moving and restoring count as a single step for the user to undo.
    EXPECT_EQ(doc.undo_stack().size(), 1u);

    // The same edit without protection damages the page: the fixture shows what is at stake.
    Document bare = test::open_document(dir, fragile_page(), "bare.pdf");
    // The return type is spelled out because the lambda returns both a Status and an empty brace
    // list. Calling the engine directly here skips the protection that edit_page_objects brings.
    auto damaged = bare.edit(false, [&]() -> pdf::Status {
        auto page = bare.edit_page(0);
        if (auto done = move_image(page->get(), -40); !done) return done;
        pdf::engine().FPDFPage_GenerateContent(page->get());
        return {};
    });
    ASSERT_TRUE(damaged);
    EXPECT_GT(differing_pixels(before, render(bare), {{150, 150, 180, 180}, {110, 150, 140, 180}}), 0);
}

TEST(EditPageObjects, PassesOnTheChangesResultAndItsFailure) {
    test::TempDir dir;
    Document doc = test::open_document(dir, fragile_page());
    // The callback returns a value instead of a Status, and that value has to come out through
    // both edit_page_objects and edit.
    auto count = doc.edit(false, [&] {
        return pdf::edit_page_objects(doc, 0, [](FPDF_PAGE p) -> pdf::Result<int> { return pdf::engine().FPDFPage_CountObjects(p); });
    });
    ASSERT_TRUE(count) << count.error().full_message();
    EXPECT_EQ(*count, 5);

    const pdf::Bytes before = current_bytes(doc);
    auto failed = doc.edit(false, [&] {
        return pdf::edit_page_objects(doc, 0, [](FPDF_PAGE) -> pdf::Status { return pdf::fail(pdf::AppError::message("non")); });
    });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "non");
    EXPECT_EQ(test::page_content(current_bytes(doc), 0), test::page_content(before, 0));
}

TEST(EditPageObjects, UnusableTextOperandsFailTheEditAndLeaveTheDocument) {
    test::TempDir dir;
    // Tm takes six numbers and gets five here, so the text position cannot be followed.
    Document doc = test::open_document(dir, fragile_page("BT 1 0 0 1 5 Tm ET"));
    const pdf::Bytes before = current_bytes(doc);
    auto moved = doc.edit(false, [&] { return pdf::edit_page_objects(doc, 0, [](FPDF_PAGE p) { return move_image(p, 10); }); });
    ASSERT_FALSE(moved);
    // This is protect_page's own message: the edit stops at protection, and the move itself is not
    // what fails.
    EXPECT_EQ(moved.error().message(), "Opérande numérique attendu dans le contenu de la page.");
    // Equal bytes, an empty undo stack and a clear modified flag together show that the failed
    // edit was not committed.
    EXPECT_EQ(current_bytes(doc), before);
    EXPECT_TRUE(doc.undo_stack().empty());
    EXPECT_FALSE(doc.modified());
}

TEST(PreparePageForEdit, RemembersPagesWithNothingToProtectWhileNothingChanges) {
    test::TempDir dir;
    test::ContentPdf pdf;
    QPDFObjectHandle res = pdf.resources({{"/Font", "/T3", pdf.type3_font()}, {"/Shading", "/Sh0", pdf.shading()}});
    // Page 1 gives up (Type3 text outside a text object): it is edited unprotected, with a trace.
    pdf.page({"0 0 1 1 re f"}, res).page({"/T3 9 Tf (a) Tj"}, res);
    Document doc = test::open_document(dir, pdf.bytes());

    auto work = doc.edit(false, [&]() -> pdf::Status {
        EXPECT_EQ(doc.prepare_page_for_edit(0), false);
        testing::internal::CaptureStderr();
        EXPECT_EQ(doc.prepare_page_for_edit(1), false);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("page 2 modifiée sans protection"), std::string::npos);
        // Known at this state: not looked at again, so no second trace.
        testing::internal::CaptureStderr();
        EXPECT_EQ(doc.prepare_page_for_edit(1), false);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

        // The page gains a shading inside the same change: the memo must not hide it.
        auto added = pdf::rewrite_current(doc, [](QPDF& q) -> pdf::Status {
            // The page now consists of one shading, which needs protection. An answer remembered
            // from the first call, when it held a plain rectangle, would be false and the shading
            // would be lost at the next engine edit.
            pdf::set_page_content(q, *pdf::find_page(q, 0), "/Sh0 sh");
            return {};
        });
        if (!added) return added;
        EXPECT_EQ(doc.prepare_page_for_edit(0), true);
        return {};
    });
    ASSERT_TRUE(work) << work.error().full_message();
}

TEST(PreparePageForEdit, ProtectsAgainAfterAnyCommittedChange) {
    test::TempDir dir;
    test::ContentPdf pdf;
    pdf.page({"0 0 1 1 re f"}, pdf.resources({{"/Shading", "/Sh0", pdf.shading()}}));
    Document doc = test::open_document(dir, pdf.bytes());
    // This first edit only makes the document remember that page 0 has nothing to protect. The
    // last edit of the test must not get that answer again.
    ASSERT_TRUE(doc.edit(false, [&]() -> pdf::Status {
        EXPECT_EQ(doc.prepare_page_for_edit(0), false);
        return {};
    }));
    // A change that keeps the page layout (a paste, a flattening) adds a shading.
    ASSERT_TRUE(pdf::edit_object_model(doc, [](QPDF& q) -> pdf::Status {
        pdf::set_page_content(q, *pdf::find_page(q, 0), "/Sh0 sh");
        return {};
    }));
    ASSERT_TRUE(doc.edit(false, [&]() -> pdf::Status {
        EXPECT_EQ(doc.prepare_page_for_edit(0), true);
        return {};
    }));
}

// Before protection the engine counts one object, the rectangle. In the protected version the form
// that holds the shading counts as well, which makes two. Object indexes would then no longer mean
// the same thing to a caller, so that version is dropped and the page is reported as unprotected.
TEST(PreparePageForEdit, DropsAProtectedVersionTheEngineCountsDifferently) {
    test::TempDir dir;
    test::ContentPdf pdf;
    // A shading the page does not define: the engine draws nothing for it, but a form for its Do.
    pdf.page({"/Missing sh 0 0 1 1 re f"}, pdf.resources({}));
    Document doc = test::open_document(dir, pdf.bytes());
    const pdf::Bytes before = current_bytes(doc);
    ASSERT_TRUE(doc.edit(false, [&]() -> pdf::Status {
        for (int attempt = 0; attempt < 2; ++attempt) {
            testing::internal::CaptureStderr();
            EXPECT_EQ(doc.prepare_page_for_edit(0), false);
            // Remembered as protectable: the next call tries again, and says so again.
            EXPECT_NE(testing::internal::GetCapturedStderr().find("2 objets au lieu de 1"), std::string::npos);
        }
        EXPECT_EQ(current_bytes(doc), before);
        return {};
    }));
}

TEST(EditPageObjects, KeepsAnInlineImageTheEngineWouldDrop) {
    test::TempDir dir;
    // The data must be exactly 4 × 4 pixels × 1 byte = 16 bytes long, which the sixteen characters
    // after ID provide.
    const std::string image = "BI /W 4 /H 4 /CS /G /BPC 8 ID 0123456789abcdef EI";
    test::ContentPdf pdf;
    pdf.page({"BT /F1 12 Tf 10 60 Td (Texte) Tj ET q 80 0 0 80 100 100 cm " + image + " Q"},
             pdf.resources({{"/Font", "/F1", pdf.helvetica()}}));
    Document doc = test::open_document(dir, pdf.bytes());
    const pdf::Bytes before = current_bytes(doc);
    const pdf::RenderedPage shown = render(doc);

    // The text (object 0) moves; the image, drawn at 100 … 180, must stay as it was.
    auto moved = doc.edit(false, [&] {
        return pdf::edit_page_objects(doc, 0, [](FPDF_PAGE p) -> pdf::Status {
            pdf::engine().FPDFPageObj_Transform(pdf::engine().FPDFPage_GetObject(p, 0), 1, 0, 0, 1, 0, -40);
            return {};
        });
    });
    ASSERT_TRUE(moved) << moved.error().full_message();
    const pdf::RenderedPage after = render(doc);
    // The excluded corner holds the text both before and after: its baseline goes from y = 60 to
    // 60 - 40 = 20. The image starts at 100, so any change to it would be counted.
    EXPECT_EQ(differing_pixels(shown, after, {{0, 0, 99, 99}}), 0);
    EXPECT_GT(differing_pixels(shown, after, {}), 0);  // the text did move

    const pdf::Bytes file = current_bytes(doc);
    std::string content;
    ASSERT_TRUE(pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        auto read = pdf::read_page_content(*pdf::find_page(q, 0));
        if (!read) return pdf::fail(read.error());
        content = *read;
        return {};
    }));
    // The image must be back in the page content as an inline image, not left as a call to a form.
    EXPECT_NE(content.find("BI /W 4 /H 4 /CS /G /BPC 8 ID 0123456789abcdef"), std::string::npos) << content;
    EXPECT_EQ(test::objects_with_key(file, "/ZXType3"), 0);

    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(current_bytes(doc), before);
}
