// The note and link dialogs in real frames of the application: a pointer clicks their fields and
// buttons, text is typed, and the document is checked afterwards.
#include "dialogs/note_link_dialogs.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "annotations/annotation_types.h"
#include "annotations/link_operations.h"
#include "annotations/listing.h"
#include "controls/chrome_frames.h"
#include "organise/bookmarks.h"
#include "support/key_input.h"
#include "support/window_probe.h"

namespace {

using app::Dialog;

class NoteLinkDialogs : public test::ChromeFrames {
protected:
    // An auto-sized window is measured in its first frame and shown from the second on; the
    // pointer rests in a corner, away from every widget, so that they show their plain colours.
    void show() {
        rest();
        frames(2);
    }
    void rest() { move(ImVec2(2, 890)); }

    // Needs a field that already has the focus, and ASCII text, as each byte becomes one event;
    // the whole text arrives in one frame.
    void type(std::string_view ascii) {
        std::vector<platform::InputEvent> events;
        for (char c : ascii) events.push_back(platform::TextEvent{static_cast<char32_t>(c)});
        frame(std::move(events));
    }
};

TEST_F(NoteLinkDialogs, TheTypedNoteIsAddedAndSelected) {
    s().open_dialog(Dialog(Dialog::Note{app::NoteDraft{"", 0, 100, 700}}));
    show();
    const auto fields = test::drawn_shapes("Nouvelle note", ImGuiCol_FrameBg);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_GE(fields[0].max.x - fields[0].min.x, 320.0f);
    click(fields[0].centre());
    type("Relire ce passage");
    // The pointer leaves the field, and one frame redraws the dialog in its plain colours, before
    // the buttons are looked up.
    rest();
    frame();
    const auto buttons = test::drawn_buttons("Nouvelle note");
    ASSERT_EQ(buttons.size(), 2u);  // "Ajouter", "Annuler"
    click(buttons[0].centre());

    EXPECT_FALSE(s().dialog);
    auto listed = annotations::annotations(s().doc, 0);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().contents, "Relire ce passage");
    // The point given to the draft, (100, 700), becomes the corner with the lowest coordinates of
    // a square 18 by 18: 100 + 18 = 118 and 700 + 18 = 718.
    EXPECT_EQ(listed->front().rect, (pdf::Rect{100, 700, 118, 718}));
    EXPECT_EQ(s().view.selected_annotation, (app::AnnotationRef{0, 0}));
}

TEST_F(NoteLinkDialogs, CancelAddsNothing) {
    s().open_dialog(Dialog(Dialog::Note{app::NoteDraft{"Texte", 0, 100, 700}}));
    show();
    const auto buttons = test::drawn_buttons("Nouvelle note");
    ASSERT_EQ(buttons.size(), 2u);
    click(buttons[1].centre());
    EXPECT_FALSE(s().dialog);
    EXPECT_TRUE(annotations::annotations(s().doc, 0)->empty());
}

TEST_F(NoteLinkDialogs, TheLinkKeepsBothTextsAndAddsTheKindChosen) {
    open("deux.pdf", 2);
    app::LinkDraft draft;
    draft.page = 0;
    draft.rect = {20, 20, 180, 50};
    draft.target = 1;
    s().open_dialog(Dialog(Dialog::Link{draft}));
    show();
    // Found once and clicked three times, so the two kinds must keep their place when the choice
    // between them changes. The local name hides the fixture's frames(), which leaves frame() for
    // the steps further down.
    auto frames = test::drawn_shapes("Lien hypertexte", ImGuiCol_FrameBg);
    ASSERT_EQ(frames.size(), 3u);  // the two kinds, then the address field
    click(frames[2].centre());
    type("exemple.fr");
    click(frames[1].centre());  // "Page du document"
    ASSERT_TRUE(s().dialog && s().dialog->is<Dialog::Link>());
    EXPECT_TRUE(s().dialog->get<Dialog::Link>()->draft.to_page);
    // Written into the draft while the page kind is chosen, to check that the page number too
    // survives the switch back.
    s().dialog->get<Dialog::Link>()->draft.target = 2;
    click(frames[0].centre());  // back to "Adresse web": the address is still there
    // Refers into the open dialog, so it must not be read after the confirming click closes that
    // dialog.
    const app::LinkDraft& kept = s().dialog->get<Dialog::Link>()->draft;
    EXPECT_FALSE(kept.to_page);
    EXPECT_EQ(kept.url, "exemple.fr");
    EXPECT_EQ(kept.target, 2u);

    rest();
    frame();
    const auto buttons = test::drawn_buttons("Lien hypertexte");
    ASSERT_EQ(buttons.size(), 2u);
    click(buttons[0].centre());
    EXPECT_FALSE(s().dialog);
    // The point is the middle of the link: (20 + 180) / 2 = 100 and (20 + 50) / 2 = 35.
    auto target = annotations::link_at(s().doc, 0, 100, 35);
    // Two checks: the lookup itself succeeded, and it found a link at the point.
    ASSERT_TRUE(target && *target);
    EXPECT_EQ(**target, (pdf::LinkTarget{pdf::LinkTarget::WebAddress{"https://exemple.fr"}}));
    EXPECT_EQ(s().view.selected_annotation, (app::AnnotationRef{0, 0}));
}

TEST_F(NoteLinkDialogs, APageLinkCannotLeaveTheDocument) {
    app::LinkDraft draft;
    draft.rect = {20, 20, 180, 50};
    draft.to_page = true;
    draft.target = 5;  // the blank document has one page
    s().open_dialog(Dialog(Dialog::Link{draft}));
    show();
    // Drawing the dialog is enough to bring 5 down to 1, the last page, before a button is
    // pressed.
    EXPECT_EQ(s().dialog->get<Dialog::Link>()->draft.target, 1u);
    const auto buttons = test::drawn_buttons("Lien hypertexte");
    ASSERT_EQ(buttons.size(), 2u);
    click(buttons[0].centre());
    auto target = annotations::link_at(s().doc, 0, 100, 35);
    ASSERT_TRUE(target && *target);
    // The draft counts pages from 1 and the link target from 0, so 1 becomes Page{0}.
    EXPECT_EQ(**target, (pdf::LinkTarget{pdf::LinkTarget::Page{0}}));
}

TEST_F(NoteLinkDialogs, ABlankNoteCannotBeAdded) {
    s().open_dialog(Dialog(Dialog::Note{app::NoteDraft{"   ", 0, 100, 700}}));
    show();
    // "Ajouter" is drawn disabled: "Annuler" is the one enabled button left.
    EXPECT_EQ(test::drawn_buttons("Nouvelle note").size(), 1u);
    EXPECT_TRUE(s().dialog);
    EXPECT_TRUE(annotations::annotations(s().doc, 0)->empty());
}

TEST_F(NoteLinkDialogs, ASubBookmarkGoesUnderItsParent) {
    ASSERT_TRUE(organise::add_bookmark(s().doc, 0, "Chapitre", std::nullopt));
    // The parent is named by its path, {0} for the first top-level bookmark; the last 0 is the
    // page, shown to the reader as page 1.
    s().open_dialog(Dialog(Dialog::Bookmark{app::BookmarkDraft{"Page 1", app::BookmarkParent{{0}, "Chapitre"}, 0}}));
    show();
    EXPECT_TRUE(shows("Sous-signet de « Chapitre »."));
    EXPECT_TRUE(shows("Le signet mène à la page 1."));
    const auto buttons = test::drawn_buttons("Ajouter un signet");
    ASSERT_EQ(buttons.size(), 2u);
    click(buttons[0].centre());
    EXPECT_FALSE(s().dialog);
    EXPECT_EQ(s().texts.status, "Signet ajouté.");
    EXPECT_EQ(s().view.left_panel_tab, app::LeftPanelTab::Outline);
    const auto outline = organise::bookmarks(s().doc);
    ASSERT_EQ(outline.size(), 2u);
    EXPECT_EQ(outline[1].title, "Page 1");
    // The path {0, 0} is the first child of the first bookmark; the flat list puts the parent
    // before it.
    EXPECT_EQ(outline[1].index_path, (std::vector<std::size_t>{0, 0}));
}

// Unlike the blank note, whose button is disabled, a blank title can be confirmed and is then
// refused with an error.
TEST_F(NoteLinkDialogs, EnterConfirmsABookmarkEvenWithABlankTitle) {
    s().open_dialog(Dialog(Dialog::Bookmark{app::BookmarkDraft{"", std::nullopt, 0}}));
    show();
    const auto fields = test::drawn_shapes("Ajouter un signet", ImGuiCol_FrameBg);
    ASSERT_EQ(fields.size(), 1u);
    click(fields[0].centre());
    frame({test::press(platform::Key::Enter)});
    frame();
    EXPECT_EQ(error_shown().rfind("Signet impossible : ", 0), 0u) << error_shown();
}

}  // namespace
