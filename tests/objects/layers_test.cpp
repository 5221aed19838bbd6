// Restacking page objects: the orders the four moves give, and the change as one undo step.
#include <gtest/gtest.h>

#include "objects/layer_operations.h"
#include "object_fixture.h"
#include "pdf/document.h"
#include "pdf/engine.h"
#include "support/content_fixture.h"
#include "support/document_fixture.h"
#include "support/temp_dir.h"

namespace {

using pdf::LayerMove;

// Four filled squares A, B, C, D drawn in that order at the given places ("x y width height"),
// told apart by their red component (10, 20, 30, 40 of 255).
pdf::Bytes four_squares(const std::array<const char*, 4>& places) {
    test::ContentPdf pdf;
    std::string content;
    for (int i = 0; i < 4; ++i) content += std::to_string((i + 1) * 10 / 255.0) + " 0 0 rg " + places[i] + " re f\n";
    pdf.page({content}, pdf.resources({}), 400, 400);
    return pdf.bytes();
}

// The page's order as letters, read back from the objects' fill colours.
std::string letters(const Document& doc) {
    auto page = doc.page(0);
    std::string order;
    for (int i = 0;; ++i) {
        FPDF_PAGEOBJECT object = pdf::engine().FPDFPage_GetObject(page->get(), i);
        if (object == nullptr) break;
        unsigned r = 0, g = 0, b = 0, a = 0;
        pdf::engine().FPDFPageObj_GetFillColor(object, &r, &g, &b, &a);
        order += static_cast<char>('A' + (r + 5) / 10 - 1);
    }
    return order;
}

TEST(ChangeZOrder, MovesTheSelectionAndReturnsItsNewIndices) {
    // Squares: apart from each other unless a case puts them together.
    constexpr const char* kApart[] = {"0 0 20 20", "100 0 20 20", "200 0 20 20", "300 0 20 20"};
    struct Case {
        const char* name;
        std::array<const char*, 4> places;
        std::vector<std::uint64_t> selected;
        LayerMove move;
        std::string order;
        std::vector<std::uint64_t> indices;
    };
    const std::array<const char*, 4> apart{kApart[0], kApart[1], kApart[2], kApart[3]};
    const std::array<const char*, 4> d_over_b{kApart[0], kApart[1], kApart[2], "105 5 20 20"};
    const std::array<const char*, 4> d_over_a{kApart[0], kApart[1], kApart[2], "5 5 20 20"};
    const std::array<const char*, 4> d_touches_b{kApart[0], kApart[1], kApart[2], "120 0 20 20"};
    const Case cases[] = {
        {"B to the front", apart, {1}, LayerMove::Front, "ACDB", {3}},
        {"B to the back", apart, {1}, LayerMove::Back, "BACD", {0}},
        {"B forward past C to D", d_over_b, {1}, LayerMove::Forward, "ACDB", {3}},
        {"B forward, nothing over it", apart, {1}, LayerMove::Forward, "ABCD", {1}},
        {"A and C forward past D", d_over_a, {0, 2}, LayerMove::Forward, "BDAC", {2, 3}},
        {"C and D backward past A", d_over_a, {2, 3}, LayerMove::Backward, "CDAB", {0, 1}},
        {"edges only touching", d_touches_b, {1}, LayerMove::Forward, "ABCD", {1}},
        {"already at the front", apart, {3}, LayerMove::Front, "ABCD", {3}},
        {"already at the back", apart, {0}, LayerMove::Back, "ABCD", {0}},
        {"nothing selected", apart, {}, LayerMove::Front, "ABCD", {}},
        {"past the list", apart, {7, 9}, LayerMove::Back, "ABCD", {7, 9}},
        {"descending order", apart, {3, 1}, LayerMove::Back, "BDAC", {1, 0}},
        {"repeats", apart, {1, 1}, LayerMove::Front, "ACDB", {3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        Document doc = test::open_document(dir, four_squares(c.places));
        auto moved = objects::change_z_order(doc, 0, c.selected, c.move);
        ASSERT_TRUE(moved) << moved.error().message();
        EXPECT_EQ(*moved, c.indices);
        EXPECT_EQ(letters(doc), c.order);
        EXPECT_EQ(doc.undo_stack().size(), c.order == "ABCD" ? 0u : 1u);
    }
}

TEST(ChangeZOrder, MergesSplitContentAndKeepsProtectedPaintInOneUndoStep) {
    test::TempDir dir;
    const pdf::Bytes file = test::mixed_objects_page();
    Document doc = test::open_document(dir, file);
    const pdf::Bytes before = **doc.snapshot();
    // The red square (first stream) goes to the front, over the Type3 text of the second stream.
    auto moved = objects::change_z_order(doc, 0, {0}, LayerMove::Front);
    ASSERT_TRUE(moved) << moved.error().message();
    EXPECT_EQ(*moved, std::vector<std::uint64_t>{5});
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    const pdf::Bytes after = **doc.snapshot();
    const std::string content = test::page_content(after, 0);
    // The pattern and the Type3 font are still what paints, after the square moved past them.
    EXPECT_NE(content.find("/P1 scn"), std::string::npos) << content;
    EXPECT_NE(content.find("/T3 30 Tf"), std::string::npos) << content;
    EXPECT_LT(content.find("/T3 30 Tf"), content.rfind("re\nf")) << content;
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(**doc.snapshot(), before);
    EXPECT_FALSE(objects::change_z_order(doc, 4, {0}, LayerMove::Front));
}

}  // namespace
