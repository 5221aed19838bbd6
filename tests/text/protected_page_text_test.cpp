// Moving, deleting and rewriting a text block on a page whose other content a plain regeneration
// would damage (Type3 text, a pattern fill, a clipped shading): only the block's own area changes.
#include <gtest/gtest.h>

#include "support/document_fixture.h"
#include "support/fragile_page.h"
#include "text/text_block_operations.h"
#include "text_fixtures.h"

namespace {

// Where "Texte" (Helvetica 12 at (10, 60)) is drawn, with room for its replacement and a move
// 20 points down.
constexpr std::array<double, 4> kTextArea{8, 35, 95, 75};

TEST(TextOnAProtectedPage, MoveDeleteAndCommitLeaveTheRestOfThePage) {
    enum class Change { Move, Delete, Commit };
    for (const Change change : {Change::Move, Change::Delete, Change::Commit}) {
        SCOPED_TRACE(static_cast<int>(change));
        test::TempDir dir;
        Document doc = test::open_document(dir, test::fragile_page());
        const pdf::RenderedPage before = test::render_fragile_page(doc);
        const pdf::TextBlock block = test::block_at(doc, 0, 20, 63);
        ASSERT_EQ(test::block_text(block), "Texte");
        pdf::Status done;
        switch (change) {
            case Change::Move: done = text::move_text_block(doc, block, 0, -20); break;
            case Change::Delete: done = text::delete_text_block(doc, block); break;
            case Change::Commit: {
                auto committed = text::commit_paragraph(doc, block, {{"Neuf", block.spans.front().style}}, pdf::TextAlign::Left);
                if (!committed) done = pdf::fail(committed.error());
                break;
            }
        }
        ASSERT_TRUE(done) << done.error().full_message();
        const pdf::RenderedPage after = test::render_fragile_page(doc);
        EXPECT_EQ(test::differing_pixels(before, after, {kTextArea}), 0);
        EXPECT_GT(test::differing_pixels(before, after, {}), 20);  // the block did change
        EXPECT_EQ(doc.undo_stack().size(), 1u);
    }
}

}  // namespace
