/*
 * Builds small two-page documents with qpdf, calls text::prune_page_fonts on one page, and
 * compares the names in that page's font dictionary before and after. The optional callback of the
 * builder rewires the document before it is written, so each case reaches the pruner as a real
 * file opened through Document. The tests show when a font may go, when doubt about its use must
 * keep it, and what a missing page returns.
 */
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include "pdf/object_model.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "text/font_pruning.h"
#include "text_fixtures.h"

namespace {

// Two pages of Helvetica text (content selects /F1), each with an extra unused font /F3 of its own.
pdf::Result<pdf::Bytes> with_unused_font(const std::function<void(QPDF&, std::vector<QPDFObjectHandle>&)>& change = {}) {
    const pdf::Bytes plain = test::PdfBuilder().page(595, 842).text("Un", 72, 700).page(595, 842).text("Deux", 72, 700).bytes();
    return pdf::rewrite_pdf(plain, [&](QPDF& q) -> pdf::Status {
               auto pages = q.getAllPages();
               for (auto& page : pages) {
                   // qpdf handles refer to shared objects, so replacing a key here changes the
                   // page's own dictionary and nothing has to be stored back. Each pass makes a
                   // new indirect object, so the two /F3 fonts are equal in content but distinct.
                   // The shared-font case depends on that difference.
                   auto fonts = page.getKey("/Resources").getKey("/Font");
                   fonts.replaceKey("/F3", q.makeIndirectObject(QPDFObjectHandle::parse(
                                               "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>")));
               }
               // Runs after /F3 is in place on both pages, so a change can move or share it.
               if (change) change(q, pages);
               return {};
           });
}

// Reads a fresh snapshot, so the result shows the document as it stands after any edit. The page
// index must be in range. getKeys returns a sorted set, which is why callers can compare with a
// fixed order such as /F1 then /F3.
std::vector<std::string> font_keys(const Document& doc, std::size_t page) {
    std::vector<std::string> keys;
    EXPECT_TRUE(pdf::read_pdf(*doc.snapshot().value(), [&](QPDF& q) -> pdf::Status {
        QPDFObjectHandle dictionary = q.getAllPages()[page];
        for (const auto& key : dictionary.getKey("/Resources").getKey("/Font").getKeys()) keys.push_back(key);
        return {};
    }));
    return keys;
}

// The pruning runs inside Document::edit, and its status comes back to the caller, which lets the
// last test look at the error.
pdf::Status prune(Document& doc, std::size_t page) {
    return doc.edit(false, [&] { return text::prune_page_fonts(doc, page); });
}

TEST(PrunePageFonts, DropsFontsTheContentNoLongerSelects) {
    test::TempDir dir;
    Document doc = test::open_document(dir, with_unused_font().value());
    ASSERT_TRUE(prune(doc, 0));
    EXPECT_EQ(font_keys(doc, 0), std::vector<std::string>{"/F1"});
    // Page 1 has the same unused font, but pruning takes a single page, so its dictionary must
    // stay as it was.
    EXPECT_EQ(font_keys(doc, 1), (std::vector<std::string>{"/F1", "/F3"}));
}

TEST(PrunePageFonts, ChangesNothingWhereFontsMayStillBeNeeded) {
    using Change = std::function<void(QPDF&, std::vector<QPDFObjectHandle>&)>;
    // Both pages now name one font object. Page 0 does not select it, yet the object is no longer
    // its own.
    const auto share_f3 = [](QPDF&, std::vector<QPDFObjectHandle>& pages) {
        pages[1].getKey("/Resources").getKey("/Font").replaceKey("/F3", pages[0].getKey("/Resources").getKey("/Font").getKey("/F3"));
    };
    // With one dictionary behind both pages, removing a key for page 0 would remove it for page 1
    // too.
    const auto share_resources = [](QPDF& q, std::vector<QPDFObjectHandle>& pages) {
        auto shared = q.makeIndirectObject(pages[0].getKey("/Resources"));
        pages[0].replaceKey("/Resources", shared);
        pages[1].replaceKey("/Resources", shared);
    };
    // The form has no /Resources of its own, so its /F3 is looked up in the page's dictionary. A
    // scan of the page content alone would find just /F1.
    const auto form_without_resources = [](QPDF& q, std::vector<QPDFObjectHandle>& pages) {
        auto form = QPDFObjectHandle::newStream(&q, "BT /F3 12 Tf 0 0 Td (x) Tj ET");
        form.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        form.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 100 100]"));
        auto xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Fm1", form);
        pages[0].getKey("/Resources").replaceKey("/XObject", xobjects);
        pages[0].getKey("/Contents").replaceStreamData("BT /F1 12 Tf 72 700 Td (Un) Tj ET /Fm1 Do",
                                                       QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    };
    // The pattern hangs from the catalog and no page draws it. It stays reachable when the file is
    // written, and it selects /F3 through the very dictionary page 0 uses.
    const auto resources_shared_with_a_pattern = [](QPDF& q, std::vector<QPDFObjectHandle>& pages) {
        auto resources = q.makeIndirectObject(pages[0].getKey("/Resources"));
        pages[0].replaceKey("/Resources", resources);
        auto pattern = QPDFObjectHandle::newStream(&q, "BT /F3 12 Tf (x) Tj ET");
        pattern.getDict().replaceKey("/PatternType", QPDFObjectHandle::newInteger(1));
        pattern.getDict().replaceKey("/Resources", resources);
        q.getTrailer().getKey("/Root").replaceKey("/ZXTest", pattern);
    };
    // Object 999 does not exist in the file, so the fonts the page selects cannot be learned from
    // its content.
    const auto unreadable_content = [](QPDF& q, std::vector<QPDFObjectHandle>& pages) {
        pages[0].replaceKey("/Contents", QPDFObjectHandle::parse(&q, "[999 0 R]"));
    };
    struct Case {
        const char* what;
        Change change;
    };
    const Case cases[] = {
        {"font object used by another page", share_f3},
        {"resources shared by two pages", share_resources},
        {"form drawn with the page's resources", form_without_resources},
        {"resources another object draws with", resources_shared_with_a_pattern},
        {"unreadable content", unreadable_content},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        auto file = with_unused_font(c.change);
        ASSERT_TRUE(file) << file.error().message();
        Document doc = test::open_document(dir, *file);
        // The status of the prune that follows is dropped on purpose: refusing and succeeding
        // without a change both meet the rule, which is about the keys.
        const auto before = font_keys(doc, 0);
        (void)prune(doc, 0);
        EXPECT_EQ(font_keys(doc, 0), before);
        // Pinning the list for the other cases keeps the comparison above from passing on two
        // empty lists.
        if (std::string(c.what) != "unreadable content") {
            EXPECT_EQ(before, (std::vector<std::string>{"/F1", "/F3"}));
        }
    }
}

TEST(PrunePageFonts, MissingPageIsAnError) {
    test::TempDir dir;
    Document doc = test::open_document(dir, with_unused_font().value());
    // The document has pages 0 and 1, so 5 is out of range.
    auto result = prune(doc, 5);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "Page introuvable.");
}

}  // namespace
