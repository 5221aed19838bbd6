// The tools on a page through whole frames of the program: a synthetic pointer presses, drags and
// releases over a generated page whose text is known, and the document, the selection, the status
// line and the clipboard are checked afterwards.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "annotations/annotation_types.h"
#include "annotations/listing.h"
#include "annotations/markup_operations.h"
#include "annotations/web_address.h"
#include "organise/text_reading.h"
#include "support/fake_opener.h"
#include "view/canvas_frames.h"

namespace {

using app::AnnotationRef;
using app::Tool;

// Page 1: "Bonjour" from x = 72 and "monde" from x = 300, both on the baseline y = 700.
test::PdfBuilder words() {
    test::PdfBuilder builder;
    builder.page(595, 842).text("Bonjour", 72, 700, 24).text("monde", 300, 700, 24);
    builder.page(595, 842).text("Page 2", 72, 700, 24);
    builder.page(595, 842).text("Page 3", 72, 700, 24);
    return builder;
}

class CanvasGestures : public test::CanvasFrames {
protected:
    // The union of the glyph boxes of "Bonjour", as the page's text gives them.
    pdf::Rect bonjour_line() {
        auto lines = organise::text_in_rect(s().doc, 0, {65, 708, 195, 708});
        EXPECT_TRUE(lines && lines->size() == 1u);
        return lines->at(0);
    }
};

TEST_F(CanvasGestures, HighlightDragOverAWordMarksThatWordAndSelectsIt) {
    open(words());
    s().set_tool(Tool::Highlight);
    drag(screen(0, 60, 708), screen(0, 200, 708));

    auto listed = annotations::annotations(s().doc, 0);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    const pdf::AnnotationInfo& highlight = listed->front();
    EXPECT_EQ(highlight.kind, "Highlight");
    const pdf::Rect word = bonjour_line();
    EXPECT_NEAR(highlight.rect.left, word.left, 0.05);
    EXPECT_NEAR(highlight.rect.right, word.right, 0.05);
    EXPECT_NEAR(highlight.rect.bottom, word.bottom, 0.05);
    EXPECT_NEAR(highlight.rect.top, word.top, 0.05);
    EXPECT_LT(word.right, 160.0f);  // "monde" is not marked
    EXPECT_EQ(highlight.color, (pdf::Rgb{250, 204, 21}));

    EXPECT_EQ(s().view.selected_annotation, (AnnotationRef{0, 0}));
    EXPECT_EQ(s().texts.status, "Surlignement sélectionné(e) - page 1");
    EXPECT_EQ(s().doc.undo_stack().size(), 1u);
    EXPECT_TRUE(app::is_idle(s().work.interaction));
    EXPECT_FALSE(s().dialog);
}

TEST_F(CanvasGestures, TextDragSelectsAWordLiveAndCtrlCCopiesIt) {
    open(words());
    s().set_tool(Tool::Text);
    press(screen(0, 60, 708));
    move_to(screen(0, 120, 708));
    // While the drag goes on, the selection follows the pointer.
    ASSERT_TRUE(s().view.text_selection);
    EXPECT_EQ(s().view.text_selection->text.substr(0, 3), "Bon");
    move_to(screen(0, 200, 708));
    release();

    ASSERT_TRUE(s().view.text_selection);
    EXPECT_EQ(s().view.text_selection->text, "Bonjour");
    EXPECT_EQ(s().view.text_selection->page, 0u);
    EXPECT_EQ(s().texts.status, "7 caractères sélectionnés. Ctrl+C pour copier.");
    EXPECT_TRUE(s().doc.undo_stack().empty());

    const platform::WindowRequests copied = frame({platform::CopyEvent{}});
    EXPECT_EQ(copied.clipboard_text, "Bonjour");
    EXPECT_EQ(s().texts.status, "Texte sélectionné copié.");

    // A press held still with Texte clears the selection without a word.
    s().set_status("Prêt.");
    hold(screen(0, 400, 600));
    EXPECT_FALSE(s().view.text_selection);
    EXPECT_EQ(s().texts.status, "Prêt.");
}

TEST_F(CanvasGestures, ThePageMenuCopiesTheSelectedText) {
    open(words());
    s().set_tool(Tool::Text);
    drag(screen(0, 60, 708), screen(0, 200, 708));
    ASSERT_TRUE(s().view.text_selection);
    click(screen(0, 300, 600), 1);
    ASSERT_FALSE(GImGui->OpenPopupStack.empty());
    frame();
    const ImGuiWindow* menu = GImGui->OpenPopupStack.back().Window;
    ASSERT_NE(menu, nullptr);
    // The first entry, "Copier le texte sélectionné", is the menu's first row.
    const platform::WindowRequests chosen =
        click(app::ViewPoint{menu->Pos.x + menu->WindowPadding.x + 40, menu->Pos.y + menu->WindowPadding.y + 8});
    EXPECT_EQ(chosen.clipboard_text, "Bonjour");
    EXPECT_EQ(s().texts.status, "Texte sélectionné copié.");
    EXPECT_TRUE(GImGui->OpenPopupStack.empty());
}

// "Ajouter un signet ici…" from a page's menu proposes that page's number as the title.
TEST_F(CanvasGestures, ThePageMenuProposesABookmarkNamedAfterThePage) {
    open(words());
    s().set_tool(Tool::Selection);
    s().go_to_page(1);
    frames(3);
    click(screen(1, 300, 500), 1);
    ASSERT_FALSE(GImGui->OpenPopupStack.empty());
    frame();
    click_text("Ajouter un signet ici…");
    ASSERT_TRUE(s().dialog);
    const auto* bookmark = s().dialog->get<app::Dialog::Bookmark>();
    ASSERT_TRUE(bookmark);
    EXPECT_EQ(bookmark->draft.title, "Page 2");
    EXPECT_EQ(bookmark->draft.page, 1u);
    EXPECT_FALSE(bookmark->draft.parent);
}

TEST_F(CanvasGestures, MainDragScrollsTheViewByTheDragDistance) {
    open(words());
    s().set_tool(Tool::Hand);
    const float before = s().page_view.scroll_offset.y;
    press({700, 700});
    for (int i = 1; i <= 5; ++i) move_to({700, 700.0f - 40.0f * static_cast<float>(i)});
    frame();  // held still: the last move takes effect
    EXPECT_FLOAT_EQ(s().page_view.scroll_offset.y - before, 200.0f);
    release();
    EXPECT_TRUE(s().doc.undo_stack().empty());
}

TEST_F(CanvasGestures, RedactionZonesStayPendingUntilTheDocumentChanges) {
    open(words());
    s().set_tool(Tool::Redact);
    hold(screen(0, 300, 600));
    EXPECT_EQ(s().texts.status, "Zone trop petite : glissez pour tracer un rectangle.");
    EXPECT_TRUE(s().view.pending_redactions.empty());

    drag(screen(0, 100, 600), screen(0, 250, 520));
    ASSERT_EQ(s().view.pending_redactions.size(), 1u);
    EXPECT_EQ(s().texts.status, "1 zone(s) de caviardage en attente.");
    const pdf::PendingRedaction& zone = s().view.pending_redactions.front();
    EXPECT_EQ(zone.page, 0u);
    EXPECT_GT(zone.rect.right - zone.rect.left, 100.0f);
    EXPECT_TRUE(s().doc.undo_stack().empty());
    frame();
    EXPECT_EQ(s().view.pending_redactions.size(), 1u);

    // Any change of the document, here a highlight, gives the zones up and says so.
    ASSERT_TRUE(annotations::add_markup(s().doc, 0, pdf::MarkupKind::Highlight, {}, {72, 690, 150, 720}, {250, 204, 21}, ""));
    frame();
    EXPECT_TRUE(s().view.pending_redactions.empty());
    EXPECT_EQ(s().texts.status, "Zones de caviardage abandonnées : le document a changé.");
}

TEST_F(CanvasGestures, SelectingAnAnnotationNamesItsPage) {
    test::PdfBuilder builder;
    builder.page(595, 842).annotation("<< /Type /Annot /Subtype /Square /Rect [100 600 200 700] >>");
    builder.page(595, 842).annotation("<< /Type /Annot /Subtype /Circle /Rect [100 400 200 500] >>");
    open(builder);
    s().set_tool(Tool::Selection);
    click(screen(0, 150, 650));
    EXPECT_EQ(s().view.selected_annotation, (AnnotationRef{0, 0}));
    EXPECT_EQ(s().texts.status, "Rectangle sélectionné(e) - page 1");

    // A secondary click on page 2 with another tool makes that page current; annotation 0 of page
    // 2 is not what was selected.
    s().tools.tool = Tool::Hand;
    s().view.scroll_request = 1;
    frame();
    click(screen(1, 150, 450), 1);
    EXPECT_EQ(s().view.current_page, 1u);
    ASSERT_TRUE(s().selected_annotation());
    EXPECT_EQ(s().selected_annotation()->kind, "Square");
    EXPECT_EQ(s().editing.context_menu_anchor->page, 1u);
    EXPECT_NEAR(s().editing.context_menu_anchor->x, 150, 0.5);
    EXPECT_NEAR(s().editing.context_menu_anchor->y, 450, 0.5);
    EXPECT_FALSE(GImGui->OpenPopupStack.empty());  // the page's context menu is open

    // With Sélection a secondary click on page 2 selects its annotation, silently.
    s().tools.tool = Tool::Selection;
    s().set_status("Prêt.");
    ImGui::ClosePopupToLevel(0, false);
    click(screen(1, 150, 450), 1);
    EXPECT_EQ(s().view.selected_annotation, (AnnotationRef{1, 0}));
    // A click on empty space clears the selection (once the menu is closed: a click beside an
    // open menu only closes it).
    ImGui::ClosePopupToLevel(0, false);
    click(screen(1, 400, 300));
    EXPECT_FALSE(s().view.selected_annotation);
    EXPECT_EQ(s().texts.status, "Aucune sélection.");
}

TEST_F(CanvasGestures, DraggingAnAnnotationWithSelectionSelectsItAndEndsTheGesture) {
    test::PdfBuilder builder;
    builder.page(595, 842).annotation("<< /Type /Annot /Subtype /Square /Rect [100 600 200 700] >>");
    open(builder);
    s().set_tool(Tool::Selection);
    press(screen(0, 150, 650));
    move_to(screen(0, 170, 630));
    const auto* gesture = std::get_if<app::Gesture>(&s().work.interaction);
    ASSERT_NE(gesture, nullptr);
    EXPECT_EQ(gesture->target, 0u);
    EXPECT_TRUE(gesture->dragged);
    EXPECT_EQ(s().view.selected_annotation, (AnnotationRef{0, 0}));
    release();
    EXPECT_TRUE(app::is_idle(s().work.interaction));

    // Beside every annotation the press starts a rubber band and clears the selection.
    press(screen(0, 400, 560));
    move_to(screen(0, 450, 520));
    gesture = std::get_if<app::Gesture>(&s().work.interaction);
    ASSERT_NE(gesture, nullptr);
    EXPECT_TRUE(gesture->marquee);
    EXPECT_FALSE(s().view.selected_annotation);
    release();
}

TEST_F(CanvasGestures, EveryReleaseEndsTheGestureEvenWithoutAPointer) {
    open(words());
    s().set_tool(Tool::Capture);
    press(screen(0, 100, 600));
    move_to(screen(0, 200, 520));
    ASSERT_FALSE(app::is_idle(s().work.interaction));
    // Released outside the window: no position for the release.
    pointer_.reset();
    release();
    EXPECT_TRUE(app::is_idle(s().work.interaction));
    EXPECT_FALSE(s().page_view.press);
}

TEST_F(CanvasGestures, MainFollowsTheLinkOnTopAndNamesThePageShown) {
    test::PdfBuilder builder;
    builder.page(595, 842)
        .annotation("<< /Type /Annot /Subtype /Link /Rect [100 600 300 700] /Dest [{page 1} /XYZ null null null] >>")
        .annotation("<< /Type /Annot /Subtype /Link /Rect [150 600 250 700] /Dest [{page 2} /XYZ null null null] >>")
        .annotation("<< /Type /Annot /Subtype /Link /Rect [100 480 300 560] /Dest [{page 1} /XYZ null null null] >>")
        .annotation("<< /Type /Annot /Subtype /Highlight /Rect [100 480 200 560] >>");
    builder.page(595, 842).page(595, 842);
    open(builder);
    s().set_tool(Tool::Hand);

    click(screen(0, 200, 650));
    EXPECT_EQ(s().texts.status, "Lien interne : page 3.");
    EXPECT_EQ(s().view.current_page, 2u);
    EXPECT_EQ(s().view.scroll_request, 2u);

    // Under a highlight the link is not followed; beside it, it is.
    s().view.current_page = 0;
    s().view.scroll_request = 0;
    frame();
    frame();
    s().set_status("Prêt.");
    click(screen(0, 150, 520));
    EXPECT_EQ(s().texts.status, "Prêt.");
    click(screen(0, 250, 520));
    EXPECT_EQ(s().texts.status, "Lien interne : page 2.");
}

TEST_F(CanvasGestures, WebLinksOpenOnlyForWebAddresses) {
    test::PdfBuilder builder;
    builder.page(595, 842)
        .annotation("<< /Type /Annot /Subtype /Link /Rect [100 600 300 700] /A << /S /URI /URI (https://exemple.fr/a) >> >>")
        .annotation("<< /Type /Annot /Subtype /Link /Rect [100 480 300 560] /A << /S /URI /URI (file:///etc/passwd) >> >>");
    open(builder);
    s().set_tool(Tool::Hand);
    {
        test::FakeOpener opener;
        click(screen(0, 200, 650));
        EXPECT_EQ(s().texts.status, "Lien web ouvert.");
        EXPECT_EQ(opener.arguments(), (std::vector<std::string>{"https://exemple.fr/a"}));
    }
    {
        test::FakeOpener opener;
        click(screen(0, 200, 520));
        EXPECT_EQ(s().texts.status, pdf::kLinkNotOpened);
        EXPECT_FALSE(opener.arguments());
    }
}

TEST_F(CanvasGestures, NoteAndLinkToolsOpenTheirDialogs) {
    open(words());
    s().set_tool(Tool::Note);
    click(screen(0, 100, 600));
    ASSERT_TRUE(s().dialog);
    const auto* note = s().dialog->get<app::Dialog::Note>();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->draft.page, 0u);
    EXPECT_NEAR(note->draft.x, 100, 0.5);
    EXPECT_NEAR(note->draft.y, 600, 0.5);
    EXPECT_TRUE(note->draft.contents.empty());
    s().dialog.reset();

    // A gesture with Note does nothing.
    drag(screen(0, 100, 600), screen(0, 200, 520));
    EXPECT_FALSE(s().dialog);

    // A link drawn 30 points high but thin keeps its rectangle; a press held still gets the
    // default 160 × 30 box below and right of the release point.
    s().set_tool(Tool::Link);
    drag(screen(0, 100, 600), screen(0, 100.5f, 560));
    ASSERT_TRUE(s().dialog && s().dialog->is<app::Dialog::Link>());
    const app::LinkDraft& thin = s().dialog->get<app::Dialog::Link>()->draft;
    EXPECT_LT(thin.rect.right - thin.rect.left, 2.0f);
    EXPECT_GT(thin.rect.top - thin.rect.bottom, 30.0f);
    EXPECT_NEAR(thin.rect.bottom, 560, 0.5);
    EXPECT_NEAR(thin.rect.top, 600, 0.5);
    EXPECT_EQ(thin.target, 1u);
    EXPECT_FALSE(thin.to_page);
    s().dialog.reset();
    hold(screen(0, 100, 600));
    ASSERT_TRUE(s().dialog && s().dialog->is<app::Dialog::Link>());
    const pdf::Rect box = s().dialog->get<app::Dialog::Link>()->draft.rect;
    EXPECT_NEAR(box.left, 100, 0.5);
    EXPECT_NEAR(box.top, 600, 0.5);
    EXPECT_NEAR(box.right - box.left, 160, 0.01);
    EXPECT_NEAR(box.top - box.bottom, 30, 0.01);
}

TEST_F(CanvasGestures, CaptureCopiesThePageOrTheZoneDrawn) {
    open(words());
    s().set_tool(Tool::Capture);
    click(screen(0, 300, 600));
    ASSERT_EQ(copied_.size(), 1u);
    EXPECT_EQ(copied_[0].width, 595);
    EXPECT_EQ(copied_[0].height, 842);
    EXPECT_EQ(s().texts.status, "Page copiée dans le presse-papiers (595 × 842 px).");

    // The zone starts where the button was pressed: 100 × 50 points from (100, 700) down.
    s().config.prefs.capture_percent = 200;
    drag(screen(0, 100, 700), screen(0, 200, 650));
    ASSERT_EQ(copied_.size(), 2u);
    EXPECT_NEAR(copied_[1].width, 200, 2);
    EXPECT_NEAR(copied_[1].height, 100, 2);
    EXPECT_EQ(s().texts.status, fmt::format("Zone copiée dans le presse-papiers ({} × {} px).", copied_[1].width,
                                      copied_[1].height));

    refuse_copy_ = true;
    click(screen(0, 300, 600));
    ASSERT_TRUE(s().dialog && s().dialog->is<app::Dialog::Error>());
    EXPECT_EQ(s().dialog->get<app::Dialog::Error>()->message,
              "Capture impossible : le presse-papiers n'accepte pas l'image.");
}

}  // namespace
