#include "organise/text_page.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "organise/text_reading.h"
#include "pdf/document.h"
#include "pdf/object_model.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

using pdf::Rect;

// A second font whose ToUnicode map sends the code of "A" to an unpaired high surrogate, as broken
// producers write them; "B" maps to itself.
pdf::Bytes with_surrogate_font(const pdf::Bytes& base) {
    auto bytes = pdf::rewrite_pdf(base, [](QPDF& q) -> pdf::Status {
        const std::string cmap =
            "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry (Adobe) "
            "/Ordering (UCS) /Supplement 0 >> def /CMapName /Adobe-Identity-UCS def /CMapType 2 def "
            "1 begincodespacerange <00> <FF> endcodespacerange 2 beginbfchar <41> <D800> <42> <0042> endbfchar "
            "endcmap CMapName currentdict /CMap defineresource pop end end";
        QPDFObjectHandle font = q.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
        font.replaceKey("/ToUnicode", QPDFObjectHandle::newStream(&q, cmap));
        QPDFObjectHandle(q.getAllPages().at(0)).getKey("/Resources").getKey("/Font").replaceKey("/F2", font);
        return {};
    });
    if (!bytes) throw std::runtime_error(bytes.error().full_message());
    return *bytes;
}

bool near(float a, float b, float tolerance = 0.01f) { return std::fabs(a - b) <= tolerance; }

class TextPageTest : public testing::Test {
protected:
    Document open(const pdf::Bytes& bytes) { return test::open_document(dir_, bytes); }
    test::TempDir dir_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Page text

TEST_F(TextPageTest, PageTextCoversThePagesRealBox) {
    // Text the user sees must be read whatever the page's box: offset media boxes put it above
    // (0, 0, width, height); a turned page's displayed width is its user-space height.
    const struct Case {
        const char* what;
        pdf::Bytes bytes;
        std::string want;
    } cases[] = {
        {"plain page", test::PdfBuilder().page(595, 842).text("Été à Noël", 72, 700).text("fin", 72, 680).bytes(),
         "Été à Noël\r\nfin"},
        {"media box from 100,200",
         test::PdfBuilder().page(600, 800).media_box(100, 200, 700, 1000).text("Décalé en haut", 150, 950).bytes(),
         "Décalé en haut"},
        {"negative media box",
         test::PdfBuilder().page(600, 800).media_box(-300, -400, 300, 400).text("Centre", -250, -350).bytes(),
         "Centre"},
        {"turned a quarter", test::PdfBuilder().page(595, 842).rotate(90).text("Tourné", 72, 800).bytes(), "Tourné"},
        {"turned three quarters", test::PdfBuilder().page(595, 842).rotate(270).text("Tourné", 500, 800).bytes(),
         "Tourné"},
        {"no text", test::PdfBuilder().page(595, 842).bytes(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc = open(c.bytes);
        auto text = organise::page_text(doc, 0);
        ASSERT_TRUE(text) << text.error().full_message();
        EXPECT_EQ(*text, c.want);
    }
}

TEST_F(TextPageTest, UnpairedSurrogateCostsOneCharacterNotThePage) {
    Document doc = open(with_surrogate_font(test::PdfBuilder()
                                                .page(595, 842)
                                                .text("Avant", 72, 700)
                                                .content("BT /F2 12 Tf 72 680 Td (AB) Tj ET")
                                                .text("Après", 72, 660)
                                                .bytes()));
    auto text = organise::page_text(doc, 0);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "Avant\r\n\uFFFDB\r\nAprès");

    auto selection = organise::text_selection(doc, 0, 72, 684, 90, 684);
    ASSERT_TRUE(selection);
    ASSERT_TRUE(selection->has_value());
    EXPECT_EQ((*selection)->text, "\uFFFDB");
}

TEST_F(TextPageTest, PageOutsideTheDocumentIsAnError) {
    Document doc = open(test::PdfBuilder().page(595, 842).bytes());
    const auto expect_missing = [](const pdf::AppError& error) { EXPECT_EQ(error.message(), "Page 2 inexistante"); };
    expect_missing(organise::page_text(doc, 1).error());
    expect_missing(organise::text_selection(doc, 1, 0, 0, 10, 10).error());
    expect_missing(organise::text_in_rect(doc, 1, Rect{0, 0, 10, 10}).error());
}

// ---------------------------------------------------------------------------------------------
// Text selection

TEST_F(TextPageTest, SelectsFromTheCharacterNearestEachPoint) {
    Document doc = open(test::PdfBuilder()
                            .page(595, 842)
                            .text("Bonjour le monde", 72, 700)
                            .text("Deuxième ligne", 72, 680)
                            .text("haut", 72, 500)
                            .text("bas", 300, 400)
                            .bytes());
    const struct Case {
        const char* what;
        float x0, y0, x1, y1;
        std::string want;
        std::size_t lines;
    } cases[] = {
        // Line breaks stay as line feeds; the engine's carriage returns are left out.
        {"two lines", 60, 704, 100, 683, "Bonjour le monde\nDeux", 2},
        {"points swapped", 100, 683, 60, 704, "Bonjour le monde\nDeux", 2},
        {"inside one line", 118, 704, 165, 704, "le monde", 1},
        {"one character", 73, 703, 74, 702, "B", 1},
        // Far above "bas" but closer to the row of "haut": rows weigh three times columns.
        {"vertical distance weighs more", 300, 560, 300, 560, "t", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto selection = organise::text_selection(doc, 0, c.x0, c.y0, c.x1, c.y1);
        ASSERT_TRUE(selection);
        ASSERT_TRUE(selection->has_value());
        EXPECT_EQ((*selection)->text, c.want);
        EXPECT_EQ((*selection)->lines.size(), c.lines);
        // One box per character but the line feed (UTF-8 continuation bytes start no character).
        const auto characters = std::count_if(c.want.begin(), c.want.end(), [](char b) {
            return b != '\n' && (static_cast<unsigned char>(b) & 0xC0) != 0x80;
        });
        EXPECT_EQ((*selection)->boxes.size(), static_cast<std::size_t>(characters));
    }
}

TEST_F(TextPageTest, SelectionLinesRunTopDownAndCoverTheirRow) {
    Document doc = open(test::PdfBuilder()
                            .page(595, 842)
                            .text("gauche", 72, 700)
                            .text("droite", 400, 700)
                            .text("dessous", 72, 650)
                            .bytes());
    auto selection = organise::text_selection(doc, 0, 70, 703, 110, 652);
    ASSERT_TRUE(selection && selection->has_value());
    const auto& lines = (*selection)->lines;
    ASSERT_EQ(lines.size(), 2u);
    // Two words far apart on one baseline give one rectangle spanning both.
    EXPECT_LT(lines[0].left, 73.0f);
    EXPECT_GT(lines[0].right, 430.0f);
    EXPECT_GT(lines[0].bottom, 690.0f);
    EXPECT_LT(lines[1].top, 665.0f);
}

TEST_F(TextPageTest, NothingSelectedWithoutVisibleText) {
    const struct Case {
        const char* what;
        pdf::Bytes bytes;
    } cases[] = {
        {"empty page", test::PdfBuilder().page(595, 842).bytes()},
        {"only spaces", test::PdfBuilder().page(595, 842).text("      ", 72, 700).bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc = open(c.bytes);
        auto selection = organise::text_selection(doc, 0, 60, 700, 120, 700);
        ASSERT_TRUE(selection);
        EXPECT_FALSE(selection->has_value());
    }
}

// ---------------------------------------------------------------------------------------------
// Line rectangles under a drag

TEST_F(TextPageTest, LineRectanglesOfTheCharactersUnderADrag) {
    Document doc = open(test::PdfBuilder().page(595, 842).text("Haut", 72, 700).text("Bas", 72, 600).bytes());
    auto all = organise::text_in_rect(doc, 0, Rect{0, 0, 595, 842});
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 2u);
    EXPECT_GT((*all)[0].bottom, (*all)[1].top);  // top row first

    // The box of "H": a drag whose left edge is exactly its right edge still takes it.
    auto first = organise::text_in_rect(doc, 0, Rect{60, 695, 75, 715});
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 1u);
    const Rect h = first->front();
    EXPECT_TRUE(near(h.left, 72.0f, 1.5f));

    // The box of the row's last letter, "t": nothing lies to its right.
    const Rect row = (*all)[0];
    const float middle = (row.bottom + row.top) / 2;
    auto last = organise::text_in_rect(doc, 0, Rect{row.right - 1, middle, row.right - 0.5f, middle});
    ASSERT_TRUE(last);
    ASSERT_EQ(last->size(), 1u);
    const Rect t = last->front();
    EXPECT_TRUE(near(t.right, row.right, 0.01f));

    const struct Case {
        const char* what;
        Rect drag;
        std::vector<Rect> want;
    } cases[] = {
        {"edge touching", Rect{t.right, t.top, t.right + 1, t.top + 5}, {t}},
        {"whole first row", Rect{60, 690, 200, 720}, {(*all)[0]}},
        {"just beside", Rect{h.left - 5, h.top + 0.01f, h.left, h.top + 5},
         {Rect{h.left - 5, h.top + 0.01f, h.left, h.top + 5}}},
        {"empty area", Rect{300, 300, 400, 400}, {Rect{300, 300, 400, 400}}},
        {"not a number", Rect{NAN, 0, 595, 842}, {Rect{NAN, 0, 595, 842}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto lines = organise::text_in_rect(doc, 0, c.drag);
        ASSERT_TRUE(lines);
        ASSERT_EQ(lines->size(), c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(std::memcmp(&(*lines)[i], &c.want[i], sizeof(Rect)), 0);
        }
    }
}

// Capitals and descenders of large text share one row: a highlight over the word has no gap.
TEST_F(TextPageTest, LargeTextUnderADragIsOneLine) {
    Document doc = open(test::PdfBuilder().page(595, 842).text("Bonjour", 72, 500, 48).bytes());
    auto lines = organise::text_in_rect(doc, 0, Rect{60, 480, 300, 560});
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 1u);
    EXPECT_LT(lines->front().bottom, 500.0f);  // down to the descender of "j"
    EXPECT_GT(lines->front().top, 500.0f + 0.7f * 48);  // up to the capital's top
}

TEST(LineRectangles, GroupsOverlappingBoxesIntoRowsAndSortsTopDown) {
    const std::vector<Rect> boxes = {
        {300, 100, 310, 110},  // far right of the next one
        {10, 100, 20, 111},    // same row
        {10, 200, 20, 210},    // a higher row
        {50, 0, 60, 9},        // the lowest row
    };
    const std::vector<Rect> want = {{10, 200, 20, 210}, {10, 100, 310, 111}, {50, 0, 60, 9}};
    EXPECT_EQ(pdf::line_rectangles(boxes), want);
    EXPECT_TRUE(pdf::line_rectangles({}).empty());
}

// Centres 0.2 pt apart on either side of where 4-point bands used to split (6.0): one line, one
// highlight quad. Lines of tight leading, touching or overlapping a little, stay apart.
TEST(LineRectangles, OneLineIsOneRowWhereverItsCentresFall) {
    const std::vector<Rect> straddling = {{10, 0.9f, 20, 10.9f}, {20, 1.1f, 30, 11.1f}, {30, 0.9f, 40, 10.9f}};
    EXPECT_EQ(pdf::line_rectangles(straddling), (std::vector<Rect>{{10, 0.9f, 40, 11.1f}}));

    const std::vector<Rect> leading = {{10, 10, 20, 22}, {10, 0, 20, 12}, {20, 10, 30, 22}};
    EXPECT_EQ(pdf::line_rectangles(leading), (std::vector<Rect>{{10, 10, 30, 22}, {10, 0, 20, 12}}));

    const struct Case {
        float row_bottom, row_top, bottom, top;
        bool want;
    } cases[] = {
        {0, 10, 5, 15, true},      // half the height shared
        {0, 10, 5.5f, 15.5f, false},
        {0, 10, 3, 4, true},       // a small glyph inside the line (a raised digit)
        {0, 10, 10, 20, false},    // touching edges
        {0, 10, 4, 4, true},       // a box without height on the line
        {NAN, 10, 0, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bottom << " " << c.top);
        EXPECT_EQ(pdf::shares_row(c.row_bottom, c.row_top, c.bottom, c.top), c.want);
    }
}

TEST_F(TextPageTest, BoundedTextIsWholeWhateverTheGuess) {
    Document doc = open(test::PdfBuilder().page(595, 842).text("Première ligne", 72, 700).text("fin", 72, 680).bytes());
    auto loaded = pdf::load_text_page(doc, 0);
    ASSERT_TRUE(loaded);
    for (std::size_t guess : {0u, 1u, 8u, 18u, 1000u}) {
        SCOPED_TRACE(guess);
        EXPECT_EQ(pdf::bounded_text(loaded->text.get(), Rect{0, 0, 595, 842}, guess), "Première ligne\r\nfin");
    }
}
