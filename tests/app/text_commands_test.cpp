// Text written with the tools Ajouter texte, Texte libre and Éditer texte: how an inline edit is
// opened, applied and kept in step with the document, with the words the user reads.
#include <gtest/gtest.h>

#include "pdf/file_io.h"
#include "support/app_state_fixture.h"
#include "app/window_page_view.h"
#include "view/inline_editor.h"
#include "view/upright_frame.h"
#include "support/page_pixels.h"

namespace {

// An inline edit begins with begin_new_text or open_paragraph_editor, which fill
// work.paragraph_edit. The tests then copy that edit, set its text and pass it to
// commit_paragraph_edit, which writes the page and the status message or opens an error dialog.
class TextCommands : public test::StateTest {
protected:
    // The assertion leaves only this helper, not the test that called it; its message shows the
    // error dialog's text when the built file could not be opened.
    void open_built(const test::PdfBuilder& builder) {
        s().open_path(builder.write(dir_ / "built.pdf"));
        ASSERT_FALSE(s().dialog) << error_shown();
    }
    // The first line has its baseline at y 700 and starts at x 72, so a click at (80, 703) falls
    // on it, while (300, 100) is far from both texts.
    void open_paragraph() {
        open_built(test::PdfBuilder()
                       .page(595, 842)
                       .embedded_text("Une ligne en DejaVu Sans", 72, 700, 12)
                       .text("Autre texte", 72, 400, 12));
    }
    // The bytes of the whole document, copied so that a later edit cannot change them. Comparing
    // two such copies shows that nothing at all was written, or that an undo restored everything.
    pdf::Bytes bytes() { return *s().doc.snapshot().value(); }
};

// With no width given the box grows with the text and starts small. From the point (50, 200) and
// size 14, it reaches 16.8 down, which is 1.2 times the size, and 28 to the right, which is twice
// the size.
TEST_F(TextCommands, NewTextStartsAsTheToolsAsk) {
    open_built(test::PdfBuilder().page(300, 300));
    s().tools.tool_colour = {10, 20, 30, 255};
    s().begin_new_text(50, 200, std::nullopt, true);
    ASSERT_TRUE(s().work.paragraph_edit);
    const app::ParagraphEdit& edit = *s().work.paragraph_edit;
    EXPECT_EQ(edit.target, app::EditTarget::TextBox);
    EXPECT_TRUE(edit.auto_width);
    EXPECT_FLOAT_EQ(edit.style.size, 14);
    EXPECT_EQ(edit.style.red, 10);
    EXPECT_EQ(edit.style.blue, 30);
    EXPECT_FLOAT_EQ(edit.block.bounds.bottom, 200 - 16.8f);
    EXPECT_FLOAT_EQ(edit.block.bounds.right, 50 + 28);
    EXPECT_EQ(edit.block.generation, s().doc.generation());

    // A second start replaces the edit still open. The given width fixes the box: its right side
    // is at 50 + 120 = 170, and it no longer grows by itself.
    s().begin_new_text(50, 200, 120.0f, false);
    EXPECT_EQ(s().work.paragraph_edit->target, app::EditTarget::NewText);
    EXPECT_FALSE(s().work.paragraph_edit->auto_width);
    EXPECT_FLOAT_EQ(s().work.paragraph_edit->block.fixed_box->second, 170);
}

// On a page turned by /Rotate, text placed with either tool reads upright where it was placed:
// poppler's render of the page as it shows holds a line of ink, wider than high, whose upper-left
// corner is at the point clicked.
TEST_F(TextCommands, NewTextReadsUprightOnATurnedPage) {
    // The three turns cover both a swapped width and height (90 and 270) and an upside-down page
    // (180), for each of the two kinds of text.
    for (int rotation : {90, 180, 270}) {
        for (bool box : {false, true}) {
            SCOPED_TRACE(testing::Message() << rotation << (box ? " text box" : " page text"));
            open_built(test::PdfBuilder().page(300, 200).rotate(rotation));
            // The upright point is measured from the lower left of the page as shown. Turned by
            // 90, the 300 by 200 page shows 200 wide and 300 high, so the point is (40, 240)
            // before it is taken back to page coordinates; turned by 180, it is (40, 140).
            const pdf::PageGeometry geometry = *s().doc.page_size(0);
            // 40 points from the left and 60 from the top of the page as it shows.
            const app::ViewPoint clicked =
                app::upright_to_page(geometry, app::ViewPoint{40, geometry.display_height - 60});
            s().tools.tool_colour = {0, 0, 0, 255};
            s().begin_new_text(clicked.x, clicked.y, 140.0f, box);
            ASSERT_TRUE(s().work.paragraph_edit);
            app::ParagraphEdit edit = *s().work.paragraph_edit;
            edit.text.set_text("Bonjour le monde", edit.style);
            s().commit_paragraph_edit(edit);
            ASSERT_FALSE(s().dialog) << error_shown();

            const auto shown = test::poppler_render(dir_, bytes());
            ASSERT_TRUE(shown);
            // The image has one pixel per point, so the pixel columns and rows below can be
            // compared with the distances in points. Rows count from the top, which is why the
            // expected top is 60.
            ASSERT_EQ(shown->width, int(geometry.display_width));
            // The bounds start inside out. If no dark pixel is found, right stays at -1, below
            // left, and the check after the loops reports an empty page.
            int left = shown->width, right = -1, top = shown->height, bottom = -1;
            for (int row = 0; row < shown->height; ++row) {
                for (int column = 0; column < shown->width; ++column) {
                    const test::Pixel p = shown->pixel(column, row);
                    // Pixels whose three channels average above 128 count as paper, which also
                    // leaves out the faint edges of the letters.
                    if (p[0] + p[1] + p[2] > 3 * 128) continue;
                    left = std::min(left, column), right = std::max(right, column);
                    top = std::min(top, row), bottom = std::max(bottom, row);
                }
            }
            ASSERT_GE(right, left) << "nothing drawn";
            // Text running along the wrong axis would be higher than wide and fail here, even if
            // its corner were in the right place.
            EXPECT_GT(right - left, 3 * (bottom - top));  // a line across, not down
            EXPECT_NEAR(left, 40, 6);
            EXPECT_NEAR(top, 60, 8);
            EXPECT_LT(bottom, 60 + 20);
        }
    }
}

// The page already has one annotation, so code that selects the last annotation after a commit
// without checking that one was added would pick the square.
TEST_F(TextCommands, BlankTextWritesNothingAndSelectsNothing) {
    open_built(test::PdfBuilder().page(300, 300).annotation("<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] >>"));
    const pdf::Bytes before = bytes();
    for (bool box : {false, true}) {
        SCOPED_TRACE(box ? "text box" : "page text");
        s().begin_new_text(50, 200, std::nullopt, box);
        app::ParagraphEdit edit = *s().work.paragraph_edit;
        // Spaces and a line break count as blank, so testing for an empty string would not be
        // enough.
        edit.text.set_text("   \n ", edit.style);
        s().commit_paragraph_edit(edit);
        EXPECT_EQ(s().texts.status, "Aucun texte saisi.");
        EXPECT_FALSE(s().view.selected_annotation);  // not the square already there
        EXPECT_EQ(bytes(), before);
    }
}

// A single undo must bring back the exact bytes, fonts included. If the font and the text were
// written as two steps, one undo would leave part of the change behind.
TEST_F(TextCommands, NewPageTextIsOneUndoStepAndLosesNoLetter) {
    open_built(test::PdfBuilder().page(300, 300));
    const pdf::Bytes before = bytes();
    s().begin_new_text(40, 200, std::nullopt, false);
    app::ParagraphEdit edit = *s().work.paragraph_edit;
    edit.text.set_text("Bonjour \u0141\u00F3d\u017A", edit.style);  // Ł and ź are not in the standard font
    s().commit_paragraph_edit(edit);
    EXPECT_EQ(s().texts.status, "Texte inséré dans la page.");
    EXPECT_FALSE(s().dialog);
    ASSERT_TRUE(s().doc.undo());
    EXPECT_EQ(bytes(), before);

    // A character no installed font has: refused, named, nothing written.
    s().begin_new_text(40, 200, std::nullopt, false);
    // The edit is read again rather than reused, because its block holds the document's generation
    // at the time it was begun, and the commit and undo have passed since.
    edit = *s().work.paragraph_edit;
    edit.text.set_text("Bonjour \U0010FFFD", edit.style);
    s().commit_paragraph_edit(edit);
    ASSERT_TRUE(s().dialog);
    const auto* error = s().dialog->get<app::Dialog::Error>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "Édition impossible : Aucune police installée ne contient ces caractères : « \U0010FFFD » "
                              "(U+10FFFD).");
    EXPECT_EQ(bytes(), before);
}

// A click on empty space opens nothing and leaves a message. The next click lies 3 points above
// the baseline, inside the line, and the editor takes both the text and its size of 12 from the
// page.
TEST_F(TextCommands, ParagraphEditorOpensOnTextOnly) {
    open_paragraph();
    s().open_paragraph_editor(300, 100);
    EXPECT_FALSE(s().work.paragraph_edit);
    EXPECT_EQ(s().texts.status, "Aucun texte modifiable à cet endroit.");
    s().open_paragraph_editor(80, 703);
    ASSERT_TRUE(s().work.paragraph_edit);
    // The failed attempt's message goes with the attempt that succeeded.
    EXPECT_EQ(s().texts.status, "Saisie en cours : Ctrl+Entrée pour valider, Échap pour annuler.");
    const app::ParagraphEdit& edit = *s().work.paragraph_edit;
    EXPECT_EQ(edit.target, app::EditTarget::Paragraph);
    EXPECT_EQ(edit.text.text, "Une ligne en DejaVu Sans");
    EXPECT_FLOAT_EQ(edit.style.size, 12);
    EXPECT_FALSE(edit.auto_width);
}

// New text depends on nothing already in the document, so after a change it only takes the new
// generation and keeps its words. A paragraph edit points at text that may have moved or gone, so
// it is closed with a message.
TEST_F(TextCommands, AChangedDocumentKeepsNewTextAndClosesAParagraphEdit) {
    open_paragraph();
    s().begin_new_text(40, 200, std::nullopt, false);
    s().work.paragraph_edit->text.set_text("gardé", s().work.paragraph_edit->style);
    modify();
    s().follow_document_under_edit();
    ASSERT_TRUE(s().work.paragraph_edit);
    EXPECT_EQ(s().work.paragraph_edit->block.generation, s().doc.generation());
    EXPECT_EQ(s().work.paragraph_edit->text.text, "gardé");

    // The paragraph edit takes the place of the new text that was still open, so the second half
    // starts from one edit only.
    s().open_paragraph_editor(80, 703);
    ASSERT_TRUE(s().work.paragraph_edit);
    modify();
    s().follow_document_under_edit();
    EXPECT_FALSE(s().work.paragraph_edit);
    EXPECT_EQ(s().texts.status, "Édition abandonnée : le document a changé.");
}

// The suffix about the dropped edit appears only when there was one: the second tool change finds
// none and names just the tool.
TEST_F(TextCommands, AToolChangeSaysTheEditWasDropped) {
    open_built(test::PdfBuilder().page(300, 300));
    s().set_tool(app::Tool::AddText);
    s().begin_new_text(40, 200, std::nullopt, false);
    s().set_tool(app::Tool::Hand);
    EXPECT_FALSE(s().work.paragraph_edit);
    EXPECT_EQ(s().texts.status, "Outil : Main — édition annulée.");
    s().set_tool(app::Tool::Selection);
    EXPECT_EQ(s().texts.status, "Outil : Sélection");
}

TEST_F(TextCommands, ParagraphEditCommitsOnceAndTheDialogCancelsWithoutChange) {
    open_paragraph();
    s().open_paragraph_editor(80, 703);
    app::ParagraphEdit edit = *s().work.paragraph_edit;
    // The dialog takes over from the inline editor, so the edit is closed here and goes on in the
    // copy.
    s().work.paragraph_edit.reset();
    s().open_paragraph_dialog(edit);
    ASSERT_TRUE(s().dialog && s().dialog->is<app::Dialog::Paragraph>());
    // The draft is copied because the pointer from get refers to the dialog, which is reset two
    // lines further on.
    app::ParagraphDraft draft = s().dialog->get<app::Dialog::Paragraph>()->draft;
    EXPECT_EQ(draft.text.text, "Une ligne en DejaVu Sans");
    s().dialog.reset();  // "Annuler"

    // Taken after the dialog was closed and before the draft is applied, so it serves twice: for
    // the undo, and for the refusal of the stale draft.
    const pdf::Bytes before = bytes();
    draft.text.set_text("Tout neuf", draft.typing);
    s().apply_paragraph_draft(draft);
    EXPECT_EQ(s().texts.status, "Paragraphe modifié.");
    ASSERT_TRUE(s().doc.undo());
    EXPECT_EQ(bytes(), before);
    // The draft was read before the undo: it is stale now and refused.
    s().apply_paragraph_draft(draft);
    EXPECT_NE(error_shown().find("Édition impossible : "), std::string::npos);
    EXPECT_EQ(bytes(), before);
}

}  // namespace

namespace {

// Gives the entry a name, a family and shared program bytes and leaves its other fields at their
// defaults, so a test can choose the program freely, even one that is not a font.
pdf::FontEntry font_with(pdf::Bytes program) {
    pdf::FontEntry entry;
    entry.name = "Corrompue";
    entry.family = "Corrompue";
    entry.program = pdf::share(std::move(program));
    return entry;
}

TEST_F(TextCommands, OnlyReadableBlockFontsAreAskedOfTheWindowOnce) {
    pdf::TextBlock block;
    // 2000 equal bytes are long enough to look like a program but are no font file, so this entry
    // must be left out of the request.
    block.fonts.push_back(font_with(pdf::Bytes(2000, 0x41)));
    auto dejavu = pdf::read_whole_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_TRUE(dejavu);
    // The bytes are copied into the entry, so dejavu still has its size for the name expected
    // below.
    block.fonts.push_back(font_with(*dejavu));
    block.fonts.back().name = "DejaVuSans";
    pdf::RichText text;
    text.set_text("c\u0153ur", {});
    platform::WindowRequests window;
    s().request_block_fonts(block.fonts, text, window);
    ASSERT_EQ(window.fonts.size(), 1u);
    // The requested name joins the font's own name with the byte length of its program, so the
    // expected value is computed from the file and holds for any release of the font.
    EXPECT_EQ(window.fonts[0].name, "pdf:DejaVuSans:" + std::to_string(dejavu->size()));
    // Both names are known from now on: the corrupt program is never tried again.
    EXPECT_EQ(s().block_fonts.asked_this_frame.size(), 2u);
    // A fresh, empty list, so that anything in it afterwards can only come from the second call.
    platform::WindowRequests again;
    s().request_block_fonts(block.fonts, text, again);
    EXPECT_TRUE(again.fonts.empty());
}

// The lines are 14 apart, at 700 and 686, and the next paragraph stands at 660. Two lines stay
// clear of it; with the same spacing, a fourth line would be at 658 and run into it.
TEST_F(TextCommands, TheStatusSaysWhenTheParagraphNowRunsIntoTheTextBelow) {
    open_built(test::PdfBuilder()
                   .page(595, 842)
                   .text("Un paragraphe court", 72, 700, 12)
                   .text("qui tient sur deux lignes.", 72, 686, 12)
                   .text("Le paragraphe suivant.", 72, 660, 12));
    for (const bool grows : {false, true}) {
        SCOPED_TRACE(grows ? "four lines" : "two lines");
        // The document is not reopened between the passes: the second one edits the paragraph the
        // first one wrote, which must still be found at the same point.
        s().open_paragraph_editor(80, 702);
        ASSERT_TRUE(s().work.paragraph_edit);
        app::ParagraphEdit edit = *s().work.paragraph_edit;
        const std::string more = grows ? " Et beaucoup plus de texte, qui ne tient plus dans les deux lignes d'avant." : "";
        edit.text.set_text("Un paragraphe court qui tient sur deux lignes." + more, edit.style);
        s().commit_paragraph_edit(edit);
        EXPECT_FALSE(s().dialog) << error_shown();
        EXPECT_EQ(s().texts.status, grows ? "Paragraphe modifié ; il chevauche maintenant le texte en dessous."
                                    : "Paragraphe modifié.");
    }
}

// No page is laid out in this test, so the inline editor on the page never sees the input. The
// edit is on page index 1, which the message calls page 2.
TEST_F(TextCommands, AnEditOffTheLaidOutPagesStillHoldsTheKeyboard) {
    open_built(test::PdfBuilder().page(300, 300).page(300, 300));
    s().view.current_page = 1;
    s().begin_new_text(40, 200, std::nullopt, false);
    s().work.paragraph_edit->text.set_text("Page deux", s().work.paragraph_edit->style);
    app::StatePageViewHost host(s());
    platform::FrameInput idle;
    // A frame without events only tells the user where the edit is and how to end it; the edit
    // itself stays open.
    app::inline_edit_off_screen(s().work, host, idle);
    EXPECT_EQ(s().texts.status, "Texte en cours d'édition en page 2 : Ctrl+Entrée pour valider, Échap pour annuler.");
    ASSERT_TRUE(s().work.paragraph_edit);
    platform::FrameInput enter;
    enter.events.push_back(platform::KeyEvent{platform::Key::Enter, -1, true, false, {false, true, false, true}});
    // The same call with the Enter event commits the text, though its page is not on screen, and
    // closes the edit.
    app::inline_edit_off_screen(s().work, host, enter);
    EXPECT_FALSE(s().work.paragraph_edit);
    EXPECT_EQ(s().texts.status, "Texte inséré dans la page.");
}

}  // namespace
