/*
 * Text search is run over small generated documents, and its hits are compared by text, page and
 * position. Most tests share one three-page document whose middle page is empty, so page numbers
 * must count pages without matches. The fixture's search helper turns an error into an exception,
 * which leaves the tests to deal with hits alone. The last test builds a much larger document of
 * its own to reach the hit limit.
 */
#include <gtest/gtest.h>

#include "organise/text_page.h"
#include "organise/text_reading.h"
#include "pdf/document.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

// Helvetica advance widths (thousandths of the font size) of the letters the fixtures use.
double helvetica_width(std::string_view text, double size) {
    // Sums the advances, then scales them to the font size: "Le " is 556 + 556 + 278 = 1390 units,
    // or 16.68 points at size 12.
    double units = 0;
    for (char c : text) {
        switch (c) {
            case ' ': units += 278; break;
            case 'L': units += 556; break;
            case 'e': units += 556; break;
            case 'c': units += 500; break;
            case 'h': units += 556; break;
            case 'a': units += 556; break;
            case 't': units += 278; break;
            // A letter without a width stops the test; counting it as zero would shift the
            // expected box unnoticed.
            default: throw std::logic_error("width not in the table");
        }
    }
    return units * size / 1000;
}

class SearchTest : public testing::Test {
protected:
    SearchTest()
        : doc_(test::open_document(dir_, test::PdfBuilder()
                                             .page(595, 842)
                                             .text("Le chat dort", 72, 700)
                                             .text("Un Chaton joue", 72, 680)
                                             .page(595, 842)
                                             .page(595, 842)
                                             .text("chat noir, CHAT blanc", 72, 500)
                                             .bytes())) {}

    std::vector<pdf::SearchHit> find(std::string_view query, bool match_case, bool whole_word) {
        auto hits = organise::find_text(doc_, query, match_case, whole_word);
        // A function that returns a value cannot use ASSERT_TRUE, so a failed search is thrown and
        // fails the running test.
        if (!hits) throw std::runtime_error(hits.error().full_message());
        return *hits;
    }

    // Must stay declared before the document: members are initialised in declaration order, and
    // the document is opened inside this folder.
    test::TempDir dir_;
    Document doc_;
};

}  // namespace

TEST_F(SearchTest, FindsEveryOccurrenceWithItsPageAndBox) {
    // The blanks around the query are dropped before matching; kept, they would miss "chat" inside
    // "Chaton" and "CHAT" after the comma's single space. Each hit carries the document's own
    // spelling, not the query's.
    const auto hits = find("  chat ", false, false);
    // Fatal, because the loop below indexes the four expected entries by hit number.
    ASSERT_EQ(hits.size(), 4u);
    const struct Want {
        std::string text;
        std::size_t page;
    } want[] = {{"chat", 0}, {"Chat", 0}, {"chat", 2}, {"CHAT", 2}};
    for (std::size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hits[i].text, want[i].text);
        EXPECT_EQ(hits[i].page, want[i].page);
    }
    // "chat" in "Le chat dort" at 12 points: it starts after "Le " and is as wide as its glyphs.
    const double left = 72 + helvetica_width("Le ", 12);
    const pdf::Rect& box = hits[0].rect;
    EXPECT_NEAR(box.left, left, 1.0);
    // From 88.68, the 1890 units of "chat" add 22.68 points, so the right edge is expected near
    // 111.36.
    EXPECT_NEAR(box.right, left + helvetica_width("chat", 12), 1.0);
    // The baseline is at 700 and y grows upwards, so the box starts close to it and ends about a
    // letter's height above.
    EXPECT_GT(box.bottom, 697.0f);
    EXPECT_LT(box.bottom, 701.0f);
    EXPECT_GT(box.top, 706.0f);
    EXPECT_LT(box.top, 712.0f);
    EXPECT_GT(hits[1].rect.top, 684.0f);  // the second line's hit lies on the second line
    EXPECT_LT(hits[1].rect.top, 692.0f);
}

TEST_F(SearchTest, MatchCaseAndWholeWordNarrowTheMatches) {
    const struct Case {
        const char* query;
        bool match_case;
        bool whole_word;
        std::vector<std::string> want;
    } cases[] = {
        {"chat", true, false, {"chat", "chat"}},
        {"chat", false, true, {"chat", "chat", "CHAT"}},  // "Chaton" is not the whole word
        {"chat", true, true, {"chat", "chat"}},
        {"CHAT", true, false, {"CHAT"}},
        {"chaton", false, true, {"Chaton"}},
        {"chien", false, false, {}},
        {" \t\u00A0 ", false, false, {}},
        {"", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.query << " case " << c.match_case << " word " << c.whole_word);
        std::vector<std::string> texts;
        for (const auto& hit : find(c.query, c.match_case, c.whole_word)) texts.push_back(hit.text);
        EXPECT_EQ(texts, c.want);
    }
}

TEST_F(SearchTest, MatchAcrossALineBreakGivesOneHitPerLine) {
    // The space in the query matches the line break. The single match is split so that each hit's
    // rectangle stays on its own line.
    const auto hits = find("dort Un", false, false);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].text, "dort");
    EXPECT_EQ(hits[1].text, "Un");
    EXPECT_EQ(hits[0].page, 0u);
    EXPECT_EQ(hits[1].page, 0u);
    EXPECT_GT(hits[0].rect.bottom, hits[1].rect.top);
}

TEST(Search, StopsAtTwoThousandHitsInPageOrder) {
    // 30 pages of 100 hits each; the 2000th hit is the last one of the 20th page.
    test::PdfBuilder builder;
    // This makes 3000 possible hits, a thousand more than the limit.
    for (int page = 0; page < 30; ++page) {
        builder.page(595, 842);
        for (int line = 0; line < 10; ++line) builder.text("mot mot mot mot mot mot mot mot mot mot", 40, 800 - 20 * line);
    }
    test::TempDir dir;
    Document doc = test::open_document(dir, builder.bytes());
    auto hits = organise::find_text(doc, "mot", false, false);
    ASSERT_TRUE(hits);
    // Fatal, since the checks below read fixed positions up to 1900.
    ASSERT_EQ(hits->size(), pdf::kMaxSearchHits);
    EXPECT_EQ(hits->front().page, 0u);
    EXPECT_EQ((*hits)[99].page, 0u);
    EXPECT_EQ((*hits)[100].page, 1u);
    EXPECT_EQ(hits->back().page, 19u);
    // Hit 1900 is the first on the 20th page, at baseline 800; the last hit sits on that page's
    // tenth line, at 620.
    EXPECT_LT(hits->back().rect.top, (*hits)[1900].rect.bottom);  // last row of its page
}
