/*
 * Checks that searching text kept in memory gives the same hits as searching through the engine. A
 * document full of awkward cases is opened, each page's text is read once into a kept page, and a
 * table of queries is then run both ways and compared hit by hit: text, page and rectangle. The
 * engine's answer is the reference, so the table holds no expected results. A second test checks
 * that the store of kept pages refuses a page that would exceed its memory budget.
 */
#include "organise/kept_text.h"

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "organise/text_page.h"
#include "organise/text_reading.h"
#include "pdf/document.h"
#include "pdf/text_encoding.h"
#include "pdf/unicode_space.h"
#include "platform/utf8.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

// Gives every page a Helvetica /F3 whose codes 128 to 131 are the ligatures fi, fl, ff and ffi.
pdf::Bytes with_ligature_font(const pdf::Bytes& bytes) {
    QPDF q;
    q.setSuppressWarnings(true);
    q.processMemoryFile("fixture", reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Made indirect so that the pages share one font object. /Differences replaces the glyphs from
    // code 128 on, in the order listed, and leaves the other codes to WinAnsi.
    QPDFObjectHandle font = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Type /Encoding "
        "/BaseEncoding /WinAnsiEncoding /Differences [128 /fi /fl /ff /ffi] >> >>"));
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(q).getAllPages()) {
        // The font is added to the dictionary the page already has, so a page passed in here needs
        // /Resources with a /Font entry.
        page.getObjectHandle().getKey("/Resources").getKey("/Font").replaceKey("/F3", font);
    }
    QPDFWriter writer(q);
    writer.setOutputMemory();
    writer.write();
    const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
    const auto* data = written->getBuffer();
    // The bytes are copied out while `written` still owns the buffer.
    return pdf::Bytes(data, data + written->getSize());
}

// Pages of the cases a search must agree on: case, accents, ligatures, hyphenation at a line's
// end, words across lines, neighbours for the whole-word rule, two text objects in one word,
// lines so close that their boxes overlap.
pdf::Bytes tricky_document() {
    // "bon" in 12-point Helvetica is 3 × 0.556 × 12 = 20.016 wide, so "jour" starts exactly where
    // it ends and the two objects read as one word. The two "serré" lines are 24 points high but
    // 10 apart, which makes their boxes overlap. In the last string the literals are split after
    // some codes because a hexadecimal escape would otherwise swallow a following letter such as e
    // or c.
    test::PdfBuilder b;
    b.page(595, 842)
        .text("Le chat dort", 72, 700)
        .text("Un Chaton joue", 72, 680)
        .text("chat noir, CHAT blanc", 72, 660)
        .text("Achat achat zchat Zchat _chat [chat] chat9 9chat", 72, 640)
        .text("L'été arrive ; ÉTÉ précoce, Ete sans accent", 72, 620)
        .text("page12 12 x12 12x 1212 (12)", 72, 600)
        .text("un mot cou-", 72, 580)
        .text("pé en deux et un autre cou-", 72, 560)
        .text("rant d'air", 72, 540)
        .text("aaa b aa b", 72, 520)
        .text("chat\xC2\xA0noir et chat  noir", 72, 500)
        .text("bon", 72, 480)
        .text("jour", 72 + 20.016, 480)
        .text("serré", 72, 300, 24)
        .text("serré", 72, 290, 24)
        .content("BT /F3 12 Tf 72 460 Td (d\x80nir \x81""eur \x82""e e\x83""cace fin) Tj ET\n");
    // A second page with hits, so that page numbers matter in the comparison, then a blank one,
    // which must give an empty kept page and not an error.
    b.page(595, 842).text("Rien de chat ici sauf chat", 72, 700).text("ÉTÉ été", 72, 300);
    b.page(595, 842);  // no text at all
    return with_ligature_font(b.bytes());
}

struct Case {
    const char* query;
    bool match_case;
    bool whole_word;
};

// The escapes \xEF\xAC\x81, \x82 and \x83 are the UTF-8 forms of the ligature characters fi, fl
// and ffi. They are searched as characters in their own right, beside the plain letters "fi".
// Doubled spaces and a line break also occur inside queries.
const Case kCases[] = {
    {"chat", false, false},       {"chat", true, false},        {"CHAT", true, false},
    {"chat", false, true},        {"Chat", false, true},        {"été", false, false},
    {"ÉTÉ", false, false},        {"été", true, false},         {"ete", false, false},
    {"12", false, true},          {"12", false, false},         {"cou", false, false},
    {"cou-", false, false},       {"coupé", false, false},      {"courant", false, false},
    {"dort Un", false, false},    {"dort un", true, false},     {"chat noir", false, false},
    {"chat  noir", false, false}, {"aa b", false, false},       {"noir, chat", false, false},
    {"bonjour", false, false},    {"jour", false, true},        {"fi", false, false},
    {"\xEF\xAC\x81", false, false}, {"\xEF\xAC\x81nir", false, false}, {"d\xEF\xAC\x81nir", false, true},
    {"e\xEF\xAC\x83", false, false}, {"\xEF\xAC\x82", false, true}, {"serré", false, false},
    {"r", false, false},          {"(12)", false, true},        {"x", false, false},
    {"dort\nUn", false, false},
};

}  // namespace

TEST(KeptText, MatchesAsTheEngineSearchOnTrickyText) {
    test::TempDir dir;
    Document doc = test::open_document(dir, tricky_document());
    std::vector<pdf::KeptPage> pages;
    for (std::size_t i = 0; i < doc.page_count(); ++i) {
        auto loaded = pdf::load_text_page(doc, i);
        ASSERT_TRUE(loaded);
        // The loaded page is released at the end of each turn, so the kept page has to stand on
        // its own when it is searched later.
        auto kept = pdf::read_kept_page(loaded->text.get());
        ASSERT_TRUE(kept) << "page " << i + 1;
        pages.push_back(std::move(*kept));
    }
    std::size_t cases_with_hits = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << '"' << c.query << "\" case " << c.match_case << " word " << c.whole_word);
        auto engine = organise::find_text(doc, c.query, c.match_case, c.whole_word);
        ASSERT_TRUE(engine);
        std::vector<pdf::SearchHit> kept;
        // The kept search expects its query already trimmed and in UTF-16, while find_text takes
        // the UTF-8 text as it is.
        const std::u16string needle = pdf::trim_unicode_space(platform::utf8_to_utf16(c.query));
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // Hits are added to the same list page after page, so going through the pages in
            // ascending order gives the order of the engine's list.
            pdf::search_kept_page(pages[i], i, needle, c.match_case, c.whole_word, kept);
        }
        // An ASSERT, because the loop below uses one index for both lists.
        ASSERT_EQ(kept.size(), engine->size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].text, (*engine)[i].text) << "hit " << i;
            EXPECT_EQ(kept[i].page, (*engine)[i].page) << "hit " << i;
            EXPECT_EQ(kept[i].rect, (*engine)[i].rect) << "hit " << i;
        }
        if (!engine->empty()) ++cases_with_hits;
    }
    // The table is not a row of empty answers.
    EXPECT_GE(cases_with_hits, std::size(kCases) * 2 / 3);
}

TEST(KeptText, KeepsPagesOnlyWithinItsBudget) {
    test::TempDir dir;
    Document doc = test::open_document(dir, tricky_document());
    auto loaded = pdf::load_text_page(doc, 0);
    ASSERT_TRUE(loaded);
    auto page = pdf::read_kept_page(loaded->text.get());
    ASSERT_TRUE(page);
    const std::size_t size = pdf::KeptPage(*page).memory();  // a copy's, as kept
    // Room for one and a half pages: the first fits, and a second would need twice the size. The
    // store has three slots, so it is the budget and not the number of pages that refuses the
    // second.
    pdf::KeptText kept(3, size + size / 2);
    kept.keep(0, *page);
    EXPECT_NE(kept.page(0), nullptr);
    EXPECT_TRUE(kept.has_room());
    kept.keep(1, *page);  // would pass the budget
    EXPECT_EQ(kept.page(1), nullptr);
    EXPECT_EQ(kept.memory(), size);
    // An index beyond the three slots gives null, like a page that was not kept.
    EXPECT_EQ(kept.page(7), nullptr);
}
