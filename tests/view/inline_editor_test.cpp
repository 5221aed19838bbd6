// The inline text editor in whole frames of the program: opened by the tools, typed into from the
// frame's events, validated with Ctrl+Entrée or cancelled, with its bar and its width rules.
#include "text/text_block_operations.h"
#include "view/inline_editor.h"

#include <gtest/gtest.h>

#include "annotations/listing.h"
#include "app/app_state.h"
#include "canvas_frames.h"
#include "support/key_input.h"

namespace {

using platform::Key;

std::vector<platform::InputEvent> typed(std::u32string_view text) {
    std::vector<platform::InputEvent> events;
    for (char32_t c : text) events.push_back(platform::TextEvent{c});
    return events;
}

// The open edit lives in s().work.paragraph_edit, which is empty once the edit is validated,
// cancelled or handed to the dialog. A test must open its document before it clicks or starts an
// edit.
class InlineEditor : public test::CanvasFrames {
protected:
    // The two lines lie 300 points apart, so a click at (100, 650) falls on empty page and one at
    // (80, 703) on the first line.
    void open_paragraph() {
        open(test::PdfBuilder()
                 .page(595, 842)
                 .embedded_text("Une ligne en DejaVu Sans", 72, 700, 12)
                 .text("Autre texte", 72, 400, 12));
    }
    pdf::Bytes bytes() { return *s().doc.snapshot().value(); }
    // Opens the paragraph editor on the DejaVu line with the tool Éditer texte.
    void edit_paragraph() {
        s().set_tool(app::Tool::EditText);
        click(screen(0, 80, 703));
        ASSERT_TRUE(s().work.paragraph_edit) << s().texts.status;
        frames(2);  // the field takes the keyboard
    }
    // A closed edit gives a text of its own, so a failed comparison says so instead of reading an
    // empty optional.
    std::string edited_text() { return s().work.paragraph_edit ? s().work.paragraph_edit->text.text : "<closed>"; }
};

TEST_F(InlineEditor, KeysInOneFrameOrSpreadGiveOneResult) {
    open_paragraph();
    edit_paragraph();
    // Caret and anchor together mean no selection. At 0 the typing goes before the text; left
    // alone it is appended, as the tests below expect.
    s().work.paragraph_edit->editor.caret = s().work.paragraph_edit->editor.anchor = 0;
    auto events = typed(U"ab");
    events.push_back(test::press(Key::Backspace));
    events.push_back(platform::TextEvent{U'c'});
    frame(events);
    // b is typed, then deleted, then c follows: text and key events of one frame must be applied
    // in the order they came.
    EXPECT_EQ(edited_text(), "acUne ligne en DejaVu Sans");
    frame(typed(U"x"));
    frame({test::press(Key::Backspace)});
    frame(typed(U"\U0001F600"));
    EXPECT_EQ(edited_text(), "ac\U0001F600Une ligne en DejaVu Sans");
}

TEST_F(InlineEditor, CtrlZUndoesTypingNotTheDocument) {
    open_paragraph();
    const std::uint64_t revision = s().doc.revision();
    edit_paragraph();
    frame(typed(U"zz"));
    // One press takes back both letters. The unchanged revision shows that the document's own undo
    // did not run on the same keys.
    frame({test::press(Key::Z, test::kCtrl)});
    EXPECT_EQ(edited_text(), "Une ligne en DejaVu Sans");
    EXPECT_EQ(s().doc.revision(), revision);
}

TEST_F(InlineEditor, CtrlEnterCommitsTheParagraphAsOneStep) {
    open_paragraph();
    // Taken before the edit opens, so the single undo at the end can be compared with it byte for
    // byte.
    const pdf::Bytes before = bytes();
    edit_paragraph();
    EXPECT_TRUE(shows("Éditeur complet"));
    frame(typed(U" modifiée"));
    frame({test::press(Key::Enter, test::kCtrl)});
    EXPECT_FALSE(s().work.paragraph_edit);
    EXPECT_EQ(s().texts.status, "Paragraphe modifié.");
    auto again = text::text_block_at(s().doc, 0, 80, 703);
    ASSERT_TRUE(again && *again);
    std::string text;
    for (const auto& span : (*again)->spans) text += span.text;
    EXPECT_EQ(text, "Une ligne en DejaVu Sans modifiée");
    // One undo must bring back the exact bytes; a commit made of two steps would leave the first
    // in place.
    ASSERT_TRUE(s().doc.undo());
    EXPECT_EQ(bytes(), before);
}

TEST_F(InlineEditor, EscapeCancelsAndTheBarOffersNoFullEditorForNewText) {
    open_paragraph();
    const pdf::Bytes before = bytes();
    s().set_tool(app::Tool::AddText);
    click(screen(0, 100, 650));
    ASSERT_TRUE(s().work.paragraph_edit) << s().texts.status;
    frames(2);
    EXPECT_FALSE(shows("Éditeur complet"));
    EXPECT_TRUE(shows("Valider"));
    frame(typed(U"abc"));
    frame({test::press(Key::Escape)});
    EXPECT_FALSE(s().work.paragraph_edit);
    EXPECT_EQ(s().texts.status, "Édition annulée.");
    EXPECT_EQ(bytes(), before);
}

TEST_F(InlineEditor, FullEditorHandsTheEditToTheDialog) {
    open_paragraph();
    edit_paragraph();
    // The added mark exists only in the open edit, so finding it in the draft proves that the
    // dialog gets the typed text and not the document's.
    frame(typed(U"!"));
    click_text("Éditeur complet");
    EXPECT_FALSE(s().work.paragraph_edit);
    ASSERT_TRUE(s().dialog && s().dialog->is<app::Dialog::Paragraph>());
    EXPECT_EQ(s().dialog->get<app::Dialog::Paragraph>()->draft.text.text, "Une ligne en DejaVu Sans!");
    frames(2);
    EXPECT_TRUE(shows("Appliquer"));
    click_text("Annuler");
    EXPECT_FALSE(s().dialog);
}

TEST_F(InlineEditor, TexteLibreFollowsTheTypedWidthAndMakesATextBox) {
    open_paragraph();
    s().set_tool(app::Tool::FreeText);
    click(screen(0, 100, 650));
    ASSERT_TRUE(s().work.paragraph_edit) << s().texts.status;
    frames(2);
    frame(typed(U"Mot"));
    frame();
    // The reference points into the open edit, so the widths are taken from it before Ctrl+Entrée.
    const app::ParagraphEdit& edit = *s().work.paragraph_edit;
    ASSERT_TRUE(edit.block.fixed_box);
    const float width = edit.block.fixed_box->second - edit.block.fixed_box->first;
    const float natural = edit.block.char_advance(U'M', edit.style) + edit.block.char_advance(U'o', edit.style) +
                          edit.block.char_advance(U't', edit.style);
    // The box is the summed advances plus 4 percent and 8 points: letters 30 wide in all would
    // give 39.2.
    EXPECT_NEAR(width, natural * 1.04f + 8, 0.01);
    const std::size_t before = annotations::annotations(s().doc, 0)->size();
    frame({test::press(Key::Enter, test::kCtrl)});
    EXPECT_EQ(annotations::annotations(s().doc, 0)->size(), before + 1);
    EXPECT_TRUE(s().view.selected_annotation);
}

TEST(InlineEditorRules, WidthHandlesKeepAMinimumWidthInsideThePage) {
    // side +1 moves the right edge and -1 the left one; the other edge stays. Dragging the left
    // edge to 190 would leave 10 points, so it stops at 200 - 28 = 172.
    struct Case {
        int side;
        float x;
        std::pair<float, float> expected;
    };
    // Edges 100 … 200, typing size 14: the minimum width is 28.
    const Case cases[] = {
        {+1, 50, {100, 128}},   // right handle past the left edge
        {+1, 700, {100, 595}},  // clamped to the page
        {-1, 190, {172, 200}},
        {-1, -20, {0, 200}},
        {+1, 150, {100, 150}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::drag_width_edge({100, 200}, c.side, c.x, 0, 595, 14), c.expected) << c.side << " " << c.x;
    }
    // Small type still keeps 12 points.
    EXPECT_EQ(app::drag_width_edge({100, 200}, +1, 0, 0, 595, 3), (std::pair<float, float>{100, 112}));
}

TEST(InlineEditorRules, AFreeOneLineBoxIsShownWiderAndNewTextStaysInThePage) {
    app::ParagraphEdit edit;
    edit.block.bounds = {100, 600, 300, 614};
    edit.block.line_count = 1;
    pdf::PageGeometry page{595, 842, 595, 842, 0, 0, 0};
    const app::PageTransform transform(page, {0, 0}, 1.0f);
    EXPECT_FLOAT_EQ(app::editor_rect(edit, transform).width(), 200 * 1.04f + 8);
    // With two lines the margin is dropped and the block's own width of 200 is kept, against 216
    // for one line.
    edit.block.line_count = 2;
    EXPECT_FLOAT_EQ(app::editor_rect(edit, transform).width(), 200);

    // A centred title that the text outgrows is shown as the commit sets it: wider to both sides,
    // within the room of its line.
    app::ParagraphEdit title;
    title.block.bounds = {250, 600, 350, 614};
    title.block.line_count = 1;
    title.block.line_room = {100, 500};
    title.align = pdf::TextAlign::Centre;
    title.style.size = 12;
    title.text.set_text("Un titre bien plus long qu'avant", title.style);
    const app::ViewRect grown = app::editor_rect(title, transform);
    EXPECT_GT(grown.width(), 100 * 1.04f + 8);
    // The 8 extra units lie on the right, so they come off before the centre is compared with the
    // title's own, (250 + 350) / 2 = 300.
    EXPECT_NEAR((grown.x0 + grown.x1 - 8) / 2, 300, 0.5);
    title.text.set_text(std::string(200, 'M'), title.style);  // far past the room: the room's width
    EXPECT_NEAR(app::editor_rect(title, transform).width(), 400 + 8, 0.5);

    app::ParagraphEdit fresh;
    fresh.block.bounds = {580, 600, 608, 616.8f};
    fresh.block.fixed_box = std::pair{580.0f, 608.0f};
    fresh.style.size = 14;
    fresh.text.set_text("Un long mot qui dépasse", fresh.style);
    // The minimum width of 28 would end at 608, but the page edge wins and the right edge stops at
    // 595.
    app::follow_text_width(fresh, 595);
    EXPECT_FLOAT_EQ(fresh.block.fixed_box->second, 595);
    fresh.text.set_text("", fresh.style);
    fresh.block.fixed_box = std::pair{100.0f, 128.0f};
    app::follow_text_width(fresh, 595);
    EXPECT_FLOAT_EQ(fresh.block.fixed_box->second, 128);  // empty: max(8, 28)
}

}  // namespace
