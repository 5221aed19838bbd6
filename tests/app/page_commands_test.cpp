/*
 * Runs page commands of a real AppState on small generated PDFs and checks the resulting page
 * order, view state, status text and undo history. A test usually opens a document with
 * open_pages, seeds view data with fill_view so that a refresh has something to drop, runs the
 * command, then reads the order back through widths. File dialogs are answered from the queue in
 * script_: one pushed entry answers one dialog, and an empty queue counts as a cancel. Page
 * indices in the view start at 0, while the numbers in status texts start at 1. Tests that loop
 * over cases set the fixture up again for each one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "support/app_state_fixture.h"

namespace {

namespace fs = std::filesystem;

// Pages are told apart by their width: page i of a fixture is 101 + i points wide.
class PageCommands : public test::StateTest {
protected:
    // Widths grow by one point per page from first_width, so a second file needs a range of its
    // own to stay recognisable: two pages from 401 are 401 and 402, which cannot be taken for the
    // 101, 102 of the open document.
    fs::path pages_file(const std::string& name, int pages, double first_width = 101) {
        test::PdfBuilder builder;
        for (int i = 0; i < pages; ++i) builder.page(first_width + i, 200);
        return builder.write(dir_ / name);
    }

    // A failed ASSERT here leaves only this helper, not the calling test, so the test would go on
    // with whatever document is open.
    void open_pages(int pages) {
        s().open_path(pages_file("doc.pdf", pages));
        ASSERT_FALSE(s().dialog) << error_shown();
    }

    // An unreadable page gives -1 instead of being skipped, so the pages after it keep their index
    // in the result. The fraction of a width is cut off, not rounded.
    std::vector<int> widths() {
        std::vector<int> found;
        for (std::size_t i = 0; i < s().doc.page_count(); ++i) {
            auto size = s().doc.page_size(i);
            found.push_back(size ? int(size->width) : -1);
        }
        return found;
    }

    // Something for each refresh to drop: a rendered page, thumbnail slots, a selected annotation.
    void fill_view() {
        // The synchronisation is what gives the view one thumbnail slot per page, and the bare
        // subscript below it inserts an empty entry for page 0. Without both, a later check that
        // these containers are empty would pass even if the command dropped nothing.
        s().sync_with_document();
        s().view.page_textures[0];
        s().view.selected_annotation = app::AnnotationRef{s().view.current_page, 0};
    }

    // Goes through the command identifier, as a shortcut or menu would, so the lookup of the name
    // is tested along with the operation. The other tests call the AppState methods directly.
    void run(app::CommandId id) {
        app::Frame f = frame();
        s().run_command(f, id);
    }
};

// A rotation changes no page index, which is why the selected annotation must survive here while a
// move or a duplication drops it.
TEST_F(PageCommands, RotateIdentifiersTurnTheCurrentPage) {
    open_pages(3);
    s().view.current_page = 1;
    fill_view();
    run("rotate_cw");
    EXPECT_EQ(s().doc.page_size(1)->rotation, 90u);
    EXPECT_EQ(s().doc.page_size(0)->rotation, 0u);
    EXPECT_EQ(s().texts.status, "Page 2 pivotée.");
    // Only the rendered pages go: the thumbnails follow the document's generation by themselves.
    EXPECT_TRUE(s().view.page_textures.empty());
    EXPECT_EQ(s().view.thumbnail_slots.size(), 3u);
    EXPECT_EQ(s().view.selected_annotation, (app::AnnotationRef{1, 0}));

    // Two turns back from 90 pass through 0 and must wrap to 270 rather than store a negative
    // angle.
    run("rotate_ccw");
    run("rotate_ccw");
    EXPECT_EQ(s().doc.page_size(1)->rotation, 270u);
    EXPECT_EQ(s().view.current_page, 1u);
}

TEST_F(PageCommands, MoveClampsTheTargetAndNamesBothPositions) {
    struct Case {
        std::uint64_t current;
        int delta;
        std::vector<int> widths;
        std::uint64_t now_current;
        std::string status;
    };
    // The first row traced: the page 102 wide is at index 1 and moves by -1 to index 0, so the
    // widths become 102, 101, 103, the current page follows it to 0, and the status counts from 1
    // as "2 → 1".
    const Case cases[] = {
        {1, -1, {102, 101, 103}, 0, "Page déplacée : 2 → 1."},
        {1, +1, {101, 103, 102}, 2, "Page déplacée : 2 → 3."},
        // At either end the document is asked to move the page onto itself.
        {0, -1, {101, 102, 103}, 0, "Page déplacée : 1 → 1."},
        {2, +1, {101, 102, 103}, 2, "Page déplacée : 3 → 3."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // A fresh set-up for each case keeps the page order and view left by the previous case out
        // of this one.
        SetUp();
        open_pages(3);
        s().view.current_page = c.current;
        fill_view();
        s().move_page(c.delta);
        EXPECT_EQ(widths(), c.widths);
        EXPECT_EQ(s().view.current_page, c.now_current);
        EXPECT_EQ(s().texts.status, c.status);
        EXPECT_TRUE(s().view.page_textures.empty());
        EXPECT_TRUE(s().view.thumbnail_slots.empty());
        EXPECT_FALSE(s().view.selected_annotation);
    }
}

TEST_F(PageCommands, MoveInAOnePageDocumentDoesNothing) {
    open_pages(1);
    s().move_page(+1);
    s().move_page(-1);
    // The status is still the one set by opening the file, so neither call reported a move. This
    // differs from the ends of a longer document, where a move onto itself does report one.
    EXPECT_EQ(s().texts.status, "Ouvert : " + (dir_ / "doc.pdf").string());
    EXPECT_FALSE(s().doc.modified());
}

TEST_F(PageCommands, DuplicatingTheLastPageMakesTheCopyCurrent) {
    open_pages(3);
    s().view.current_page = 2;
    fill_view();
    s().duplicate_page();
    // The copy goes directly after its original, so index 3 repeats the width 103 and becomes the
    // current page.
    EXPECT_EQ(widths(), (std::vector<int>{101, 102, 103, 103}));
    EXPECT_EQ(s().view.current_page, 3u);
    EXPECT_EQ(s().texts.status, "Page dupliquée.");
    EXPECT_TRUE(s().view.thumbnail_slots.empty());
    EXPECT_FALSE(s().view.selected_annotation);
}

TEST_F(PageCommands, DeleteNamesTheDeletedPageAndClampsTheCurrentOne) {
    open_pages(3);
    s().view.current_page = 2;
    fill_view();
    s().delete_page();
    EXPECT_EQ(widths(), (std::vector<int>{101, 102}));
    // Index 2 no longer exists among two pages, so the current page falls back to 1, the last one.
    // The status still names the deleted page by its old number, 3.
    EXPECT_EQ(s().view.current_page, 1u);
    EXPECT_EQ(s().texts.status, "Page 3 supprimée.");
    EXPECT_TRUE(s().view.page_textures.empty());
    EXPECT_FALSE(s().view.selected_annotation);
}

TEST_F(PageCommands, FailureShowsTheErrorAndLeavesTheViewAlone) {
    open_pages(1);
    fill_view();
    // A marker text: finding it unchanged after the failure shows that the error goes to the
    // dialog alone and does not touch the status.
    s().set_status("avant");
    s().delete_page();
    EXPECT_EQ(error_shown(), "Suppression impossible : Un document doit conserver au moins une page.");
    EXPECT_EQ(s().texts.status, "avant");
    EXPECT_EQ(s().view.page_textures.size(), 1u);
    EXPECT_EQ(s().view.thumbnail_slots.size(), 1u);
    EXPECT_EQ(s().view.selected_annotation, (app::AnnotationRef{0, 0}));
    EXPECT_FALSE(s().doc.modified());
}

TEST_F(PageCommands, BlankA4PageGoesAfterTheCurrentPage) {
    open_pages(2);
    fill_view();
    s().insert_blank_page();
    // The current page is 0, so the blank page lands at index 1 and the old page 102 wide moves to
    // 2. A4 in points is about 595 by 842.
    EXPECT_EQ(widths(), (std::vector<int>{101, 595, 102}));
    EXPECT_EQ(s().doc.page_size(1)->height, 842.0f);
    EXPECT_EQ(s().view.current_page, 1u);
    EXPECT_EQ(s().texts.status, "Page blanche insérée.");
    EXPECT_TRUE(s().view.thumbnail_slots.empty());
    EXPECT_EQ(s().view.selected_annotation, (app::AnnotationRef{0, 0}));  // on a page that did not move
}

TEST_F(PageCommands, InsertPdfPutsItsPagesAfterTheCurrentPage) {
    open_pages(2);
    s().insert_blank_page();  // current page 1, so the insertion index is 2
    s().cmd_insert_pdf();     // cancelled
    // The request is recorded even though the dialog was cancelled, which lets the test check the
    // kind, title and filter the user would have seen.
    ASSERT_EQ(script_->requests.size(), 1u);
    EXPECT_EQ(script_->requests[0].kind, platform::FileDialogKind::OpenOne);
    EXPECT_EQ(script_->requests[0].title, "Insérer un PDF");
    ASSERT_EQ(script_->requests[0].filters.size(), 1u);
    EXPECT_EQ(script_->requests[0].filters[0].name, "Documents PDF");
    EXPECT_EQ(s().texts.status, "Page blanche insérée.");

    // A selection holds page indices, which an insertion can shift, so this one is planted to
    // check that the command empties it.
    s().view.page_selection = {0};
    script_->files.push_back({pages_file("other.pdf", 2, 401)});
    s().cmd_insert_pdf();
    // Insertion at index 2 puts 401 and 402 between the blank page and 102. The first inserted
    // page becomes current and the view is asked to scroll to it.
    EXPECT_EQ(widths(), (std::vector<int>{101, 595, 401, 402, 102}));
    EXPECT_EQ(s().view.current_page, 2u);
    EXPECT_EQ(s().view.scroll_request, 2u);
    EXPECT_TRUE(s().view.page_selection.empty());
    EXPECT_EQ(s().texts.status, "2 page(s) insérée(s).");
}

TEST_F(PageCommands, InsertPdfReportsAFileItCannotRead) {
    open_pages(1);
    const fs::path missing = dir_ / "absent.pdf";
    script_->files.push_back({missing});
    s().cmd_insert_pdf();
    // The context alone: the file system's reason stays in the error's causes.
    EXPECT_EQ(error_shown(), "Insertion impossible : lecture de " + missing.string());

    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the command reads it. This file can be read but not parsed, unlike the missing one above,
    // and only the start of the message is compared because the rest depends on the parser.
    std::ofstream(dir_ / "texte.pdf") << "pas un PDF";
    script_->files.push_back({dir_ / "texte.pdf"});
    s().cmd_insert_pdf();
    EXPECT_TRUE(error_shown().starts_with("Insertion impossible : ")) << error_shown();
    EXPECT_EQ(widths(), std::vector<int>{101});
    EXPECT_FALSE(s().doc.modified());
}

TEST_F(PageCommands, PastedPagesBecomeTheSelection) {
    open_pages(4);
    s().paste_pages_at(1);  // nothing copied
    EXPECT_EQ(widths(), (std::vector<int>{101, 102, 103, 104}));

    // Three pages with widths from 301, so the pasted ones stand out. The count is stored beside
    // the bytes and must agree with them.
    auto copied = test::PdfBuilder().page(301, 200).page(302, 200).page(303, 200).bytes();
    s().clipboards.copied_pages = app::Clipboards::CopiedPages{copied, 3};
    s().paste_pages_at(2);
    // Target 2 means before the page now at index 2, so the three pages take indices 2 to 4 and
    // 103 moves to 5.
    EXPECT_EQ(widths(), (std::vector<int>{101, 102, 301, 302, 303, 103, 104}));
    EXPECT_EQ(s().view.page_selection, (std::vector<std::uint64_t>{2, 3, 4}));
    EXPECT_EQ(s().view.page_selection_anchor, 2u);
    // The selection must carry the revision reached after the paste. One stamped with the earlier
    // revision would be treated as outdated.
    EXPECT_EQ(s().view.page_selection_revision, s().doc.revision());
    EXPECT_EQ(s().view.current_page, 2u);
    EXPECT_EQ(s().view.scroll_request, 2u);
    EXPECT_EQ(s().texts.status, "3 page(s) collée(s).");
    ASSERT_TRUE(s().clipboards.copied_pages);  // pasting again gives the same pages
    EXPECT_EQ(s().clipboards.copied_pages->pdf, copied);

    // Past the end the pages go last, and the selection names them there.
    s().paste_pages_at(99);
    // The document has 7 pages by now, so target 99 is brought down to 7 and the pages become 7, 8
    // and 9. Keeping 99 in the selection would name pages that do not exist.
    EXPECT_EQ(s().view.page_selection, (std::vector<std::uint64_t>{7, 8, 9}));
    EXPECT_EQ(s().view.current_page, 7u);
}

TEST_F(PageCommands, PasteOfUnreadableBytesIsAnError) {
    open_pages(2);
    s().clipboards.copied_pages = app::Clipboards::CopiedPages{pdf::to_bytes("rien"), 1};
    s().paste_pages_at(0);
    EXPECT_TRUE(error_shown().starts_with("Coller impossible : ")) << error_shown();
    EXPECT_EQ(widths(), (std::vector<int>{101, 102}));
}

TEST_F(PageCommands, EachPageChangeIsOneUndoStep) {
    const std::pair<std::string, std::function<void(app::AppState&)>> commands[] = {
        {"rotate", [](app::AppState& s) { s.rotate_page(90); }},
        {"move", [](app::AppState& s) { s.move_page(+1); }},
        {"duplicate", [](app::AppState& s) { s.duplicate_page(); }},
        {"delete", [](app::AppState& s) { s.delete_page(); }},
        {"blank page", [](app::AppState& s) { s.insert_blank_page(); }},
        {"insert a PDF", [](app::AppState& s) { s.cmd_insert_pdf(); }},
        {"paste", [](app::AppState& s) { s.paste_pages_at(1); }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        SetUp();
        open_pages(3);
        // The file answer and the copied pages are prepared for every command, though only the
        // insertion and the paste use them, so that the loop body stays the same for all.
        script_->files.push_back({pages_file("other.pdf", 2, 401)});
        s().clipboards.copied_pages = app::Clipboards::CopiedPages{test::PdfBuilder().page(301, 200).page(302, 200).bytes(), 2};
        command(s());
        ASSERT_FALSE(s().dialog) << error_shown();
        EXPECT_TRUE(s().doc.modified());
        // The first undo must restore the order, the rotation and the unmodified state. The second
        // must find nothing left, which proves that the command recorded exactly one step.
        s().cmd_undo();
        EXPECT_EQ(s().texts.status, "Annulé.");
        EXPECT_EQ(widths(), (std::vector<int>{101, 102, 103}));
        EXPECT_EQ(s().doc.page_size(0)->rotation, 0u);
        EXPECT_FALSE(s().doc.modified());
        s().cmd_undo();
        EXPECT_EQ(s().texts.status, "Rien à annuler.");
    }
}

}  // namespace
