/*
 * Checks the operations of the pages panel on several pages at once: dropping a drag, copying,
 * cutting, pasting and deleting. A drop moves pages when the drag state holds only indices, and
 * inserts pages when it also carries PDF bytes. Cutting and deleting a selection start a document
 * job, and their result reaches the document in finish_document_job, unless the job was cancelled
 * or the document changed in between. A page selection is tied to the revision it was made at, and
 * check_page_selection empties it once the document has moved on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "organise/documents_building.h"
#include "organise/text_reading.h"
#include "support/app_state_fixture.h"

namespace {

class PagesPanelCommands : public test::StateTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the state and dir_ used below belong to it.
        StateTest::SetUp();
        test::PdfBuilder builder;
        for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"}) {
            builder.page(300, 300).text(name, 20, 200);
        }
        s().open_path(builder.write(dir_ / "pages.pdf"));
        ASSERT_FALSE(s().dialog);
    }

    // The pages, told by their text.
    std::vector<std::string> order() {
        // A page whose text cannot be read is listed as "?", which keeps the later names at their
        // own index.
        std::vector<std::string> names;
        for (std::size_t i = 0; i < s().doc.page_count(); ++i) {
            auto text = organise::page_text(s().doc, i);
            names.push_back(text ? std::string(*text) : "?");
        }
        return names;
    }

    // Imitates a drag within the panel: the dragged pages are also the current selection, stamped
    // with the present revision. They are copied into the selection before being moved into the
    // drag state, so the two steps cannot be swapped. The empty optional means that no bytes are
    // carried.
    void drag(std::vector<std::uint64_t> pages, std::uint64_t to) {
        s().view.page_selection = pages;
        s().view.page_selection_revision = s().doc.revision();
        s().drop_dragged_pages(pdf::PageDragState{std::move(pages), std::nullopt}, to);
    }
};

TEST_F(PagesPanelCommands, DroppedBlockMovesAndStaysSelected) {
    // The whole file is kept as bytes, so the check after the undo covers everything in the
    // document and not just the page order.
    const auto before = s().doc.snapshot_vec();
    ASSERT_TRUE(before);
    drag({2, 3, 4}, 0);
    EXPECT_EQ(order(), (std::vector<std::string>{"Charlie", "Delta", "Echo", "Alpha", "Bravo", "Foxtrot"}));
    EXPECT_EQ(s().view.page_selection, (std::vector<std::uint64_t>{0, 1, 2}));
    EXPECT_EQ(s().view.page_selection_anchor, 0u);
    EXPECT_EQ(s().view.current_page, 0u);
    EXPECT_EQ(s().texts.status, "3 page(s) déplacée(s).");
    // The new selection survives the panel's check: it was made at the new revision.
    s().check_page_selection();
    EXPECT_EQ(s().view.page_selection.size(), 3u);

    s().cmd_undo();
    EXPECT_EQ(order().front(), "Alpha");
    EXPECT_EQ(*s().doc.snapshot_vec(), *before);
}

TEST_F(PagesPanelCommands, PagesThatAreNotOneBlockDoNotMove) {
    // Page 2 lies between the two and is not dragged, so the drop is refused with a message and no
    // undo step.
    drag({1, 3}, 0);
    EXPECT_EQ(order().front(), "Alpha");
    EXPECT_EQ(s().texts.status, "Seules des pages contiguës peuvent être déplacées dans le volet.");
    EXPECT_FALSE(s().doc.modified());
}

TEST_F(PagesPanelCommands, CarriedPagesAreInserted) {
    // Page 5 is "Foxtrot". Its bytes travel with the drag, so the drop inserts a copy at index 1
    // and leaves the original, which makes 7 pages instead of 6.
    auto bytes = organise::extract_pages(s().doc, {5});
    ASSERT_TRUE(bytes);
    s().drop_dragged_pages(pdf::PageDragState{{5}, std::move(*bytes)}, 1);
    EXPECT_EQ(order()[1], "Foxtrot");
    EXPECT_EQ(s().doc.page_count(), 7u);
    EXPECT_EQ(s().view.page_selection, (std::vector<std::uint64_t>{1}));
    EXPECT_EQ(s().texts.status, "1 page(s) insérée(s).");
}

TEST_F(PagesPanelCommands, CuttingEveryPageFailsAndKeepsTheClipboard) {
    // Fills the clipboard first, so the failed cut has something it could wrongly overwrite. A
    // document must keep at least one page, so cutting all six fails.
    s().copy_pages({0});
    ASSERT_TRUE(s().clipboards.copied_pages);
    EXPECT_EQ(s().texts.status, "1 page(s) copiée(s).");
    const pdf::Bytes copied = s().clipboards.copied_pages->pdf;
    s().cut_pages({0, 1, 2, 3, 4, 5});
    s().finish_document_job();
    // rfind with position 0 tests only whether the message starts with this text.
    EXPECT_EQ(error_shown().rfind("Couper impossible : ", 0), 0u) << error_shown();
    EXPECT_EQ(s().clipboards.copied_pages->pdf, copied);
    EXPECT_EQ(s().clipboards.copied_pages->count, 1u);
    EXPECT_EQ(s().doc.page_count(), 6u);
}

// The cut is made on a worker from a copy of the document: the document and the clipboard change
// once it is done, the document as one undo step; given up, or with the document changed
// meanwhile, neither does.
TEST_F(PagesPanelCommands, CutThenPasteBeforeAPage) {
    const std::vector<std::string> all = order();
    s().cut_pages({0, 1});
    // Right after the call nothing has changed yet, neither the pages nor the clipboard.
    EXPECT_EQ(order(), all);
    EXPECT_FALSE(s().clipboards.copied_pages);
    s().cancel_document_job();
    EXPECT_EQ(s().texts.status, "Couper annulé.");
    s().cut_pages({0, 1});
    // A rotation leaves the order of the texts alone but still counts as a change, enough to make
    // the cut's result unusable.
    s().rotate_page(90);
    s().finish_document_job();
    EXPECT_EQ(s().texts.status, "Couper annulé : le document a changé.");
    EXPECT_FALSE(s().clipboards.copied_pages);
    // Takes the rotation back, so that the single undo step counted below can only be the cut.
    s().cmd_undo();

    s().cut_pages({0, 1});
    s().finish_document_job();
    EXPECT_EQ(s().doc.undo_stack().size(), 1u);
    EXPECT_EQ(s().texts.status, "2 page(s) coupée(s).");
    EXPECT_EQ(order().front(), "Charlie");
    // After the cut the pages are Charlie, Delta, Echo, Foxtrot. Index 2 is Echo, so Alpha and
    // Bravo go between Echo and Foxtrot.
    s().run_thumbnail_command(2, "paste_after");
    EXPECT_EQ(order(), (std::vector<std::string>{"Charlie", "Delta", "Echo", "Alpha", "Bravo", "Foxtrot"}));
}

TEST_F(PagesPanelCommands, AnotherEditEmptiesTheSelection) {
    s().view.page_selection = {1, 2};
    s().view.page_selection_revision = s().doc.revision();
    s().check_page_selection();
    EXPECT_EQ(s().view.page_selection.size(), 2u);
    // The page order stays the same, yet the new revision alone is enough to drop the selection.
    s().rotate_page(90);
    s().check_page_selection();
    EXPECT_TRUE(s().view.page_selection.empty());
}

// The pages go on a worker working on a copy of the document: the document changes once, when the
// work is done, as one undo step; given up, or when the document changed meanwhile, it stays.
TEST_F(PagesPanelCommands, DeletingTheSelection) {
    const std::vector<std::string> all = order();
    // The first and the last page, not adjacent: unlike a drag, a deletion accepts a selection
    // with gaps.
    s().view.page_selection = {0, 5};
    s().run_thumbnail_command(0, "delete_sel");
    EXPECT_TRUE(s().jobs.document);
    EXPECT_EQ(order(), all);
    s().finish_document_job();
    EXPECT_EQ(s().texts.status, "2 page(s) supprimée(s).");
    EXPECT_EQ(order(), (std::vector<std::string>{"Bravo", "Charlie", "Delta", "Echo"}));
    EXPECT_TRUE(s().view.page_selection.empty());
    EXPECT_EQ(s().doc.undo_stack().size(), 1u);
    s().cmd_undo();
    EXPECT_EQ(order(), all);

    const struct Case {
        const char* name;
        std::function<void()> meanwhile;
        std::string status;
    } cases[] = {
        {"given up", [&] { s().cancel_document_job(); }, "Suppression annulée."},
        {"the document changed", [&] { s().rotate_page(90); }, "Suppression annulée : le document a changé."},
    };
    // finish_document_job is called in both cases, so it must also cope with a job already
    // cancelled. The rotation comes last because it is not undone and would otherwise still be in
    // place for the other case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s().view.page_selection = {1, 2};
        s().run_thumbnail_command(1, "delete_sel");
        c.meanwhile();
        s().finish_document_job();
        EXPECT_EQ(s().texts.status, c.status);
        EXPECT_EQ(order(), all);
    }
}

}  // namespace
