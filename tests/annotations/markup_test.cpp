/*
 * Adds text markup to small pages and checks what is written, listed and undone. One test takes
 * the character boxes of a word from the PDFium text page, highlights their union, and reads the
 * saved file back to compare its numbers with those boxes. The others go through the markup kinds,
 * the choice between line rectangles and overall bounds, and refused calls. Annotation
 * dictionaries are inspected through helpers that pass the object to a callback, and undo is
 * checked by comparing whole snapshots.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "annotation_test_support.h"
#include "annotations/annotation_types.h"
#include "annotations/listing.h"
#include "annotations/markup_operations.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The character boxes of `word` on the page, read with the engine's text page.
std::vector<pdf::Rect> char_boxes(const Document& doc, std::size_t page_index, const std::u16string& word) {
    // The text page is declared after the page it was loaded from, so it is released first, as
    // PDFium requires.
    const pdf::PdfiumApi& api = pdf::engine();
    auto page = doc.page(page_index);
    EXPECT_TRUE(page);
    pdf::TextPageHandle text(api.FPDFText_LoadPage(page->get()));
    const int count = api.FPDFText_CountChars(text.get());
    std::u16string all;
    // One unit is appended per character index, even for generated spaces or line breaks. That
    // keeps positions in the string equal to PDFium's character indices, which the box loop relies
    // on.
    for (int i = 0; i < count; ++i) all += static_cast<char16_t>(api.FPDFText_GetUnicode(text.get(), i));
    const std::size_t start = all.find(word);
    // Functions that return a value cannot use the ASSERT macros, so a missing word is recorded
    // here and the code goes on.
    EXPECT_NE(start, std::u16string::npos);
    std::vector<pdf::Rect> boxes;
    for (std::size_t i = start; i < start + word.size(); ++i) {
        double left = 0, right = 0, bottom = 0, top = 0;
        // PDFium fills left, right, bottom, top, but Rect is ordered left, bottom, right, top; the
        // values are rearranged on the next line.
        EXPECT_TRUE(api.FPDFText_GetCharBox(text.get(), static_cast<int>(i), &left, &right, &bottom, &top));
        boxes.push_back({static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(right),
                         static_cast<float>(top)});
    }
    return boxes;
}

pdf::Rect union_of(const std::vector<pdf::Rect>& boxes) {
    // Starting from the first box requires a list that is not empty, hence a word of at least one
    // character.
    pdf::Rect u = boxes.front();
    for (const auto& b : boxes) u = {std::min(u.left, b.left), std::min(u.bottom, b.bottom), std::max(u.right, b.right), std::max(u.top, b.top)};
    return u;
}

class Markup : public testing::Test {
protected:
    Document open(const pdf::Bytes& bytes) { return test::open_document(dir_, bytes); }
    test::TempDir dir_;
};

TEST_F(Markup, HighlightCoversTheWordPrintsAndUndoesToTheSameBytes) {
    Document doc = open(test::PdfBuilder().page(300, 200).text("Bonjour le monde", 20, 100, 14).bytes());
    const std::vector<pdf::Rect> boxes = char_boxes(doc, 0, u"monde");
    const pdf::Rect line = union_of(boxes);
    const pdf::Bytes before = **doc.snapshot();
    const auto revision = doc.revision();

    ASSERT_TRUE(annotations::add_markup(doc, 0, pdf::MarkupKind::Highlight, {line}, line, {255, 200, 0}, ""));
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    EXPECT_TRUE(doc.redo_stack().empty());
    // Adding markup puts a step on the undo stack but leaves the revision number unchanged.
    EXPECT_EQ(doc.revision(), revision);
    auto listed = annotations::annotations(doc, 0);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->back().kind, "Highlight");
    EXPECT_EQ(listed->back().color, (pdf::Rgb{255, 200, 0}));

    // The checks below read the saved file, so they cover what another program would open and not
    // just the state in memory.
    const std::filesystem::path saved = dir_ / "surligne.pdf";
    ASSERT_TRUE(doc.save_to(saved));
    const std::string file = test::read_file(saved);
    test::with_saved_annotation(pdf::to_bytes(file), 0, 0, [&](QPDFObjectHandle a) {
        EXPECT_EQ(a.getKey("/Subtype").getName(), "/Highlight");
        // 4 is the print flag; without it the highlight would show on screen but be missing on
        // paper.
        EXPECT_EQ(a.getKey("/F").getIntValue(), 4);
        const std::vector<double> quad = test::numbers(a.getKey("/QuadPoints"));
        ASSERT_EQ(quad.size(), 8u);
        // Upper left, upper right, lower left, lower right; every character box lies inside.
        for (const pdf::Rect& box : boxes) {
            // The eight numbers are x and y pairs, so index 0 is the left edge, 2 the right, 1 the
            // top and 5 the bottom. The margin of 0.01 absorbs rounding when coordinates are
            // written as text.
            EXPECT_LE(quad[0], box.left + 0.01);
            EXPECT_GE(quad[2], box.right - 0.01);
            EXPECT_LE(quad[5], box.bottom + 0.01);
            EXPECT_GE(quad[1], box.top - 0.01);
        }
        // Equal x on the left corners and equal y on the top corners show an upright rectangle in
        // the expected corner order.
        EXPECT_EQ(quad[0], quad[4]);
        EXPECT_EQ(quad[1], quad[3]);
        const std::vector<double> colour = test::numbers(a.getKey("/C"));
        ASSERT_EQ(colour.size(), 3u);
        EXPECT_NEAR(colour[0], 1.0, 1e-4);
        // Colours are stored from 0 to 1, so 200 becomes about 0.7843.
        EXPECT_NEAR(colour[1], 200.0 / 255, 1e-4);
        EXPECT_NEAR(colour[2], 0.0, 1e-4);
        EXPECT_EQ(a.getKey("/Contents").getUTF8Value(), "");
        for (const char* key : {"/M", "/CreationDate"}) {
            const std::string date = a.getKey(key).getUTF8Value();
            EXPECT_EQ(date.substr(0, 2), "D:") << key;
            // The last seven characters are the zone suffix: dates are written in UTC, whatever
            // the zone of the machine running the test.
            EXPECT_EQ(date.substr(date.size() - 7), "Z00'00'") << key;
        }
        EXPECT_FALSE(a.hasKey("/NM"));
        EXPECT_FALSE(a.hasKey("/T"));
    });

    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(**doc.snapshot(), before);
    EXPECT_TRUE(annotations::annotations(doc, 0)->empty());
}

TEST_F(Markup, EachKindWritesItsSubtype) {
    const struct Case {
        pdf::MarkupKind kind;
        const char* subtype;
        const char* listed;
        const char* label;
    } cases[] = {
        {pdf::MarkupKind::Highlight, "/Highlight", "Highlight", "Surlignement"},
        {pdf::MarkupKind::Underline, "/Underline", "Underline", "Soulignement"},
        {pdf::MarkupKind::StrikeOut, "/StrikeOut", "Strikeout", "Barré"},
        {pdf::MarkupKind::Squiggly, "/Squiggly", "Squiggly", "Soulignement ondulé"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtype);
        // A fresh document for each kind keeps the new annotation at index 0.
        Document doc = open(test::PdfBuilder().page(200, 200).bytes());
        const pdf::Rect r{10, 10, 60, 25};
        ASSERT_TRUE(annotations::add_markup(doc, 0, c.kind, {r}, r, {0, 0, 0}, "à revoir"));
        test::with_annotation(doc, 0, 0, [&](QPDFObjectHandle a) {
            EXPECT_EQ(a.getKey("/Subtype").getName(), c.subtype);
            EXPECT_EQ(a.getKey("/Contents").getUTF8Value(), "à revoir");
        });
        auto listed = annotations::annotations(doc, 0);
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->at(0).kind, c.listed);
        EXPECT_EQ(pdf::annotation_kind_label(listed->at(0).kind), c.label);
    }
}

TEST_F(Markup, UnusableLinesFallBackToTheBoundsAsPassed) {
    // Read as left 80, bottom 50, right 20, top 30. The fallback quad uses these unsorted, so its
    // "upper left" is (80, 30), while /Rect is sorted into 20, 30, 80, 50.
    const pdf::Rect bounds{80, 50, 20, 30};  // corners swapped on purpose
    // A line must exceed 0.5 in both width and height: 10 to 10.5 is refused, 10 to 10.51 is used.
    // Lines are judged one by one, so in the last case the finite line survives between two
    // unusable ones and the bounds are not needed.
    const struct Case {
        const char* what;
        std::vector<pdf::Rect> lines;
        std::vector<double> quads;
    } cases[] = {
        {"no line", {}, {80, 30, 20, 30, 80, 50, 20, 50}},
        {"lines 0.5 wide or 0.5 high", {{10, 10, 10.5f, 20}, {10, 10, 20, 10.5f}}, {80, 30, 20, 30, 80, 50, 20, 50}},
        {"0.51 by 0.51 is used", {{10, 10, 10.51f, 10.51f}}, {10, 10.51, 10.51, 10.51, 10, 10, 10.51, 10}},
        {"NaN and infinite lines are left out", {{kNaN, 1, 5, 9}, {30, 40, 50, 60}, {0, 0, kInf, 9}},
         {30, 60, 50, 60, 30, 40, 50, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc = open(test::PdfBuilder().page(200, 200).bytes());
        ASSERT_TRUE(annotations::add_markup(doc, 0, pdf::MarkupKind::Underline, c.lines, bounds, {1, 2, 3}, ""));
        test::with_annotation(doc, 0, 0, [&](QPDFObjectHandle a) {
            const std::vector<double> quad = test::numbers(a.getKey("/QuadPoints"));
            ASSERT_EQ(quad.size(), c.quads.size());
            // The small tolerance is needed because 10.51 has no exact float; the whole numbers of
            // /Rect can be compared exactly.
            for (std::size_t i = 0; i < quad.size(); ++i) EXPECT_NEAR(quad[i], c.quads[i], 1e-4) << i;
            EXPECT_EQ(test::numbers(a.getKey("/Rect")), (std::vector<double>{20, 30, 80, 50}));
        });
    }
}

TEST_F(Markup, RefusalsLeaveTheDocumentAsItWas) {
    Document doc = open(test::PdfBuilder().page(200, 200).bytes());
    const pdf::Rect r{10, 10, 60, 25};
    // Adding and undoing a highlight leaves one redo entry. Without it the test could not show
    // that a refused call keeps the redo stack, which a successful edit would clear.
    ASSERT_TRUE(annotations::add_markup(doc, 0, pdf::MarkupKind::Highlight, {r}, r, {0, 0, 0}, ""));
    ASSERT_TRUE(doc.undo());
    const pdf::Bytes before = **doc.snapshot();

    auto missing = annotations::add_markup(doc, 1, pdf::MarkupKind::Highlight, {r}, r, {0, 0, 0}, "");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "Page 2 inexistante");

    // An infinite line is merely skipped, but infinite bounds refuse the call even though the line
    // itself is usable.
    auto infinite = annotations::add_markup(doc, 0, pdf::MarkupKind::Highlight, {r}, {0, 0, kInf, 5}, {0, 0, 0}, "");
    ASSERT_FALSE(infinite);
    EXPECT_EQ(infinite.error().kind(), pdf::AppError::Kind::Engine);

    EXPECT_TRUE(doc.undo_stack().empty());
    EXPECT_EQ(doc.redo_stack().size(), 1u);
    EXPECT_EQ(**doc.snapshot(), before);
}

}  // namespace
