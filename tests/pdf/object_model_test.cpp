/*
 * Changes documents through two routes and reads the outcome back by another: callbacks on a qpdf
 * object model, and page edits through the PDFium API. The object model tests look at the result,
 * the title, the undo stack and the modified flag together, since an edit has to move them all or,
 * on failure, none. The text test adds an object inside doc.edit(), then fetches the page again
 * and checks the position and the characters that PDFium reports.
 */
#include "pdf/object_model.h"

#include <gtest/gtest.h>

#include "pdf/document.h"
#include "pdf/pdf_strings.h"
#include "pdf/text_object.h"
#include "platform/utf8.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

TEST(ObjectModel, EditIsOneUndoStepSeenByTheEngine) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(100, 100).bytes());
    // Kept to show that a title edit leaves the revision as it was, although it adds an undo step
    // and marks the document as modified. The revision alone therefore does not tell whether there
    // are changes.
    const auto revision = doc.revision();
    ASSERT_TRUE(test::set_title(doc, "Compte rendu"));
    EXPECT_EQ(doc.info().title, "Compte rendu");
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    EXPECT_EQ(doc.revision(), revision);
    EXPECT_TRUE(doc.modified());

    // The callback can return only a status, so the title comes out through this captured string,
    // which is compared once the read is known to have succeeded.
    std::string read_back;
    ASSERT_TRUE(pdf::read_object_model(doc, [&](QPDF& q) -> pdf::Status {
        read_back = q.getTrailer().getKey("/Info").getKey("/Title").getUTF8Value();
        return {};
    }));
    EXPECT_EQ(read_back, "Compte rendu");
}

TEST(ObjectModel, FailuresBecomeErrorsAndLeaveTheDocument) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(100, 100).info("Title", "Avant").bytes());
    const struct Case {
        const char* what;
        pdf::ObjectModelEdit edit;
        pdf::AppError::Kind kind;
        std::string message;
    } cases[] = {
        {"the edit refuses", [](QPDF&) -> pdf::Status { return pdf::fail(pdf::AppError::message("Refusé.")); },
         pdf::AppError::Kind::Message, "Refusé."},
        {"qpdf throws",
         [](QPDF& q) -> pdf::Status {
             // The title is changed before the throw, so the check for "Avant" below proves that a
             // half-done edit is discarded. The exception must not escape either: its text becomes
             // the error message.
             q.getTrailer().getKey("/Info").replaceKey("/Title", pdf::text_string("Après"));
             throw std::runtime_error("objet introuvable");
         },
         pdf::AppError::Kind::ObjectModel, "objet introuvable"},
    };
    // Both cases share one document, so the second also relies on the first having left no trace.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto result = pdf::edit_object_model(doc, c.edit);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind(), c.kind);
        EXPECT_EQ(result.error().message(), c.message);
        EXPECT_EQ(doc.info().title, "Avant");
        EXPECT_TRUE(doc.undo_stack().empty());
        EXPECT_FALSE(doc.modified());
    }
}

TEST(ObjectModel, DamagedBytesGiveAnObjectModelError) {
    // The header is there but no objects or trailer follow. The callback itself succeeds, so the
    // error has to come from the bytes.
    auto rewritten = pdf::rewrite_pdf(pdf::to_bytes("%PDF-1.7\nnothing else"), [](QPDF&) { return pdf::Status{}; });
    ASSERT_FALSE(rewritten);
    EXPECT_EQ(rewritten.error().kind(), pdf::AppError::Kind::ObjectModel);
}

TEST(NewTextObject, AddsTranslatedTextToThePage) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(300, 300).bytes());
    auto added = doc.edit(false, [&]() -> pdf::Status {
        const pdf::PdfiumApi& api = pdf::engine();
        FPDF_DOCUMENT handle = doc.edit_handle();
        auto page = doc.edit_page(0);
        if (!page) return pdf::fail(page.error());
        pdf::FontHandle font(api.FPDFText_LoadStandardFont(handle, "Helvetica"));
        auto object = pdf::new_text_object(handle, page->get(), 50, 200, font.get(), "Bonjour Zoé", 12);
        if (!object) return pdf::fail(object.error());
        // PDFium keeps a new object only in the loaded page until this call writes it into the
        // content stream, so it must come before the edit ends.
        if (!api.FPDFPage_GenerateContent(page->get())) return pdf::fail(pdf::engine_error("contenu"));
        return {};
    });
    ASSERT_TRUE(added) << added.error().full_message();

    const pdf::PdfiumApi& api = pdf::engine();
    auto page = doc.page(0);
    ASSERT_TRUE(page);
    ASSERT_EQ(api.FPDFPage_CountObjects(page->get()), 1);
    FPDF_PAGEOBJECT object = api.FPDFPage_GetObject(page->get(), 0);
    float left = 0, bottom = 0, right = 0, top = 0;
    ASSERT_TRUE(api.FPDFPageObj_GetBounds(object, &left, &bottom, &right, &top));
    // Bounds follow the glyph outlines, not the text origin. The "j" reaches below the baseline by
    // about a fifth of the 12 point size, some 2.5 units, hence the wider tolerance for the
    // bottom.
    EXPECT_NEAR(left, 50, 2);
    EXPECT_NEAR(bottom, 200, 4);
    pdf::TextPageHandle text(api.FPDFText_LoadPage(page->get()));
    const int count = api.FPDFText_CountChars(text.get());
    // PDFium writes a terminating zero after the characters. For these 11 characters the buffer
    // holds 12 units, and the resize below cuts the terminator off before the comparison.
    std::u16string content(static_cast<std::size_t>(count) + 1, u'\0');
    api.FPDFText_GetText(text.get(), 0, count, reinterpret_cast<unsigned short*>(content.data()));
    content.resize(static_cast<std::size_t>(count));
    EXPECT_EQ(platform::utf16_to_utf8(content), "Bonjour Zoé");
}
