/*
 * Checks moving and deleting a text block, which names page objects by index and carries the
 * document generation it was made for. Each test opens a page of eight separate words, applies an
 * operation and compares the objects' left edges or the saved bytes. Success has to leave one undo
 * step, failure no trace at all.
 */
#include <gtest/gtest.h>

#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "text/text_block_operations.h"
#include "text_fixtures.h"

namespace {

std::vector<float> object_lefts(const Document& doc) {
    std::vector<float> lefts;
    auto page = doc.page(0);
    for (int i = 0; i < pdf::engine().FPDFPage_CountObjects(page->get()); ++i) {
        float l = 0, b = 0, r = 0, t = 0;
        pdf::engine().FPDFPageObj_GetBounds(pdf::engine().FPDFPage_GetObject(page->get(), i), &l, &b, &r, &t);
        lefts.push_back(std::round(l));
    }
    return lefts;
}

// Word i starts at x = 100 + 50 * i, so the left edge tells which object is which.
pdf::Bytes eight_words() {
    test::PdfBuilder builder;
    builder.page(595, 842);
    for (int i = 0; i < 8; ++i) builder.text("mot", 100 + 50 * i, 700);
    return builder.bytes();
}

TEST(TextBlockMoves, MoveShiftsEveryObjectOfTheBlockAndUndoes) {
    test::TempDir dir;
    Document doc = test::open_document(dir, eight_words());
    const pdf::Bytes before = *doc.snapshot().value();
    std::vector<float> want = object_lefts(doc);
    want[1] += 10;
    want[3] += 10;
    pdf::TextBlock block;
    block.generation = doc.generation();
    block.object_indices = {1, 3};
    ASSERT_TRUE(text::move_text_block(doc, block, 10, -5));
    EXPECT_EQ(object_lefts(doc), want);
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(*doc.snapshot().value(), before);
}

TEST(TextBlockMoves, DeleteRemovesTheHighestIndexFirst) {
    test::TempDir dir;
    Document doc = test::open_document(dir, eight_words());
    const std::vector<float> lefts = object_lefts(doc);
    pdf::TextBlock block;
    block.generation = doc.generation();
    // Out of order on purpose. Taking 3 out first would leave seven objects, and index 7 would no
    // longer exist; the indices have to mean the page as it was before the deletion.
    block.object_indices = {3, 7, 5};
    ASSERT_TRUE(text::delete_text_block(doc, block));
    EXPECT_EQ(object_lefts(doc), (std::vector<float>{lefts[0], lefts[1], lefts[2], lefts[4], lefts[6]}));
}

TEST(TextBlockMoves, RefuseStaleBlocksAndRollBackFailures) {
    test::TempDir dir;
    Document doc = test::open_document(dir, eight_words());
    pdf::TextBlock stale;
    // The block has no objects, so the generation is what gets it refused.
    stale.generation = doc.generation() + 1;
    for (const bool move : {true, false}) {
        auto result = move ? text::move_text_block(doc, stale, 1, 1) : text::delete_text_block(doc, stale);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(), "Le document a changé depuis la sélection du paragraphe.");
    }
    const pdf::Bytes before = *doc.snapshot().value();
    pdf::TextBlock beyond;
    beyond.generation = doc.generation();
    // Index 2 exists and 8 is one past the end, so a change already made to object 2 must be taken
    // back.
    beyond.object_indices = {2, 8};
    EXPECT_FALSE(text::move_text_block(doc, beyond, 5, 5));
    // Read again in case the failed move changed the generation; the delete should fail on its
    // index, not as stale.
    beyond.generation = doc.generation();
    EXPECT_FALSE(text::delete_text_block(doc, beyond));
    EXPECT_EQ(*doc.snapshot().value(), before);
    EXPECT_TRUE(doc.undo_stack().empty());
    EXPECT_FALSE(doc.modified());
}

TEST(TextBlockMoves, AnEmptyBlockStillMakesOneStep) {
    test::TempDir dir;
    Document doc = test::open_document(dir, eight_words());
    pdf::TextBlock block;
    block.generation = doc.generation();
    ASSERT_TRUE(text::move_text_block(doc, block, 0, 0));
    EXPECT_EQ(doc.undo_stack().size(), 1u);
}

}  // namespace
