#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <fstream>
#include <functional>

#include "app/app_state.h"
#include "app/frame_cycle.h"
#include "organise/page_operations.h"
#include "support/gl_context.h"
#include "support/headless_gui.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using app::AppState;
using platform::Key;

platform::KeyEvent key(Key k, bool pressed = true, bool ctrl = false, bool shift = false) {
    return {k, -1, pressed, false, {false, ctrl, shift, ctrl}};
}

// Runs whole frames of a real AppState without a window, through the same order as the program.
class Frames : public testing::Test {
protected:
    void SetUp() override {
        auto state = AppState::load(std::nullopt, [this](const char* name) -> std::optional<std::string> {
            if (std::string_view(name) == "VIVEDAD_CONFIG_DIR") return config_.path().string();
            return std::nullopt;
        });
        ASSERT_TRUE(state);
        state_.emplace(std::move(*state));
    }

    platform::FrameInput input(std::vector<platform::InputEvent> events = {}) {
        platform::FrameInput in;
        in.screen_size = {1400, 900};
        in.events = std::move(events);
        return in;
    }

    platform::WindowRequests frame(platform::FrameInput& in, const std::function<void()>& probe = {}) {
        platform::WindowRequests requests;
        app::run_frame(*state_, in, toolkit_, requests, probe);
        return requests;
    }
    platform::WindowRequests frame() {
        auto in = input();
        return frame(in);
    }

    // Draws a text field into `text`, then runs frames until the field holds the keyboard focus.
    std::function<void()> focused_text_field(char (&text)[16]) {
        auto field = [&text] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::Begin("fenêtre");
            if (ImGui::GetFrameCount() < 3) ImGui::SetKeyboardFocusHere();
            ImGui::InputText("champ", text, sizeof text);
            ImGui::End();
        };
        for (int i = 0; i < 3; ++i) {
            auto in = input();
            frame(in, field);
        }
        return field;
    }

    // Makes the active document carry unsaved changes.
    void modify_document() {
        test::PdfBuilder builder;
        builder.page(595, 842);
        ASSERT_TRUE(state_->doc.restore(builder.bytes(), std::nullopt, true, {}, {}));
    }

    test::TempDir config_;
    test::TempDir dir_;
    test::GlContext gl_;  // the page view renders the pages into textures every frame
    test::HeadlessGui gui_;
    platform::ImGuiInput toolkit_;
    std::optional<AppState> state_;
};

TEST_F(Frames, TitleIsSentOnlyWhenItChanges) {
    auto first = frame();
    ASSERT_TRUE(first.title);
    EXPECT_EQ(*first.title, "Sans titre — PDF-Zoxa Bureau");
    EXPECT_FALSE(frame().title);
    modify_document();
    auto modified = frame();
    ASSERT_TRUE(modified.title);
    EXPECT_EQ(*modified.title, "Sans titre * — PDF-Zoxa Bureau");
}

// The mark follows the document back: undoing to the state on disk clears it, whether that state
// is the one opened or one saved later.
TEST_F(Frames, UndoingBackToTheSavedStateClearsTheMark) {
    const auto path = test::PdfBuilder().page(300, 300).page(300, 300).write(dir_ / "retour.pdf");
    state_->open_path(path);
    const auto title = [&] {
        frame();
        return state_->texts.sent_title;
    };
    EXPECT_EQ(title(), "retour.pdf — PDF-Zoxa Bureau");
    ASSERT_TRUE(organise::rotate_page(state_->doc, 0, 90));
    EXPECT_EQ(title(), "retour.pdf * — PDF-Zoxa Bureau");
    state_->cmd_undo();
    EXPECT_EQ(title(), "retour.pdf — PDF-Zoxa Bureau");
    ASSERT_TRUE(organise::rotate_page(state_->doc, 0, 90));
    state_->cmd_save();
    EXPECT_EQ(title(), "retour.pdf — PDF-Zoxa Bureau");
    ASSERT_TRUE(organise::rotate_page(state_->doc, 1, 90));
    EXPECT_EQ(title(), "retour.pdf * — PDF-Zoxa Bureau");
    state_->cmd_undo();
    EXPECT_EQ(title(), "retour.pdf — PDF-Zoxa Bureau");
    EXPECT_FALSE(state_->doc.modified());
}

// Redaction zones drawn but not applied are work the close would lose: it asks first.
TEST_F(Frames, CloseRequestWithPendingRedactionZonesAsksFirst) {
    state_->view.pending_redactions = {{0, {10, 10, 60, 60}}};
    auto in = input();
    in.close_requested = true;
    EXPECT_TRUE(frame(in).cancel_close);
    ASSERT_TRUE(state_->dialog);
    EXPECT_TRUE(state_->dialog->is<app::Dialog::QuitConfirm>());
}

TEST_F(Frames, CloseRequestWithoutUnsavedChangesLetsTheWindowClose) {
    auto in = input();
    in.close_requested = true;
    auto requests = frame(in);
    EXPECT_FALSE(requests.cancel_close);
    EXPECT_TRUE(requests.close_popups);
    EXPECT_FALSE(state_->dialog);
}

TEST_F(Frames, CloseRequestWithUnsavedChangesAsksFirst) {
    modify_document();
    state_->dialog = app::Dialog(app::Dialog::About{});
    auto in = input();
    in.close_requested = true;
    EXPECT_TRUE(frame(in).cancel_close);
    ASSERT_TRUE(state_->dialog);
    EXPECT_TRUE(state_->dialog->is<app::Dialog::QuitConfirm>());

    // A second request leaves the confirmation open and unchanged.
    auto again = input();
    again.close_requested = true;
    EXPECT_TRUE(frame(again).cancel_close);
    EXPECT_TRUE(state_->dialog->is<app::Dialog::QuitConfirm>());

    // Once the user confirmed, the close goes through.
    state_->pending.quit_confirmed = true;
    auto confirmed = input();
    confirmed.close_requested = true;
    EXPECT_FALSE(frame(confirmed).cancel_close);
}

TEST_F(Frames, UnsavedChangesInABackgroundTabAlsoAsk) {
    modify_document();
    auto other = Document::open(std::nullopt);
    ASSERT_TRUE(other);
    state_->add_tab(std::move(*other));  // the modified document is now a stored tab
    EXPECT_FALSE(state_->doc.modified());
    auto in = input();
    in.close_requested = true;
    EXPECT_TRUE(frame(in).cancel_close);
    EXPECT_TRUE(state_->dialog && state_->dialog->is<app::Dialog::QuitConfirm>());
}

TEST_F(Frames, EscapeClosesThePagePickerBeforeTheDialog) {
    state_->dialog = app::Dialog(app::Dialog::Print{});
    state_->print.page_picker.emplace();
    auto first = input({key(Key::Escape), key(Key::Escape, false)});
    frame(first);
    EXPECT_FALSE(state_->print.page_picker);
    EXPECT_TRUE(state_->dialog);
    auto second = input({key(Key::Escape), key(Key::Escape, false)});
    frame(second);
    EXPECT_FALSE(state_->dialog);
}

// Enter closes a message, which has only its one button, but no dialog holding a choice or a form.
TEST_F(Frames, EnterClosesOnlyTheErrorDialog) {
    struct Case {
        app::Dialog dialog;
        bool closed;
    };
    Case cases[] = {
        {app::Dialog(app::Dialog::Error{"Ouverture impossible : fichier illisible."}), true},
        {app::Dialog(app::Dialog::QuitConfirm{}), false},
        {app::Dialog(app::Dialog::About{}), false},
    };
    for (Case& c : cases) {
        state_->dialog = std::move(c.dialog);
        auto in = input({key(Key::Enter), key(Key::Enter, false)});
        frame(in);
        EXPECT_EQ(!state_->dialog, c.closed);
        state_->dialog.reset();
    }
}

TEST_F(Frames, EscapeCancelsTheInlineParagraphEdit) {
    state_->work.paragraph_edit.emplace();
    state_->work.paragraph_edit->block.generation = state_->doc.generation();  // an edit of the current state
    frame();
    EXPECT_TRUE(state_->work.paragraph_edit);
    auto in = input({key(Key::Escape)});
    frame(in);
    EXPECT_FALSE(state_->work.paragraph_edit);
    EXPECT_EQ(state_->texts.status, "Édition annulée.");
}

TEST_F(Frames, PanelLayoutIsWrittenWhenItChanges) {
    const fs::path panels = config_ / "panels.txt";
    frame();
    EXPECT_FALSE(fs::exists(panels));  // the layout read at start-up needs no rewrite
    state_->panels.left = false;
    frame();
    EXPECT_EQ(test::read_file(panels), "left=false\nright=false\nleft_tab=pages\n");
    fs::remove(panels);
    frame();
    EXPECT_FALSE(fs::exists(panels));  // written once per change
    state_->panels.left = true;
    frame();
    EXPECT_EQ(test::read_file(panels), "left=true\nright=false\nleft_tab=pages\n");
}

TEST_F(Frames, PanelLayoutWriteFailureGoesToTheStatusLine) {
    std::ofstream(dir_ / "plain") << "x";
    state_->config.panels_path = dir_ / "plain" / "panels.txt";
    state_->view.left_panel_tab = app::LeftPanelTab::Outline;
    frame();
    EXPECT_EQ(state_->texts.status, "Panneaux non mémorisés sur disque : un élément du chemin n'est pas un dossier");
    EXPECT_EQ(state_->panels.written.left_tab, app::LeftPanelTab::Outline);  // recorded all the same
}

TEST_F(Frames, SearchRequestShowsTheRightPanel) {
    state_->search.request = true;
    frame();
    EXPECT_TRUE(state_->panels.right);
    EXPECT_TRUE(state_->search.section_shown);
    EXPECT_TRUE(state_->panels.written.right);
}

TEST_F(Frames, FirstDroppedFileIsOpened) {
    test::PdfBuilder builder;
    builder.page(200, 200).page(200, 200);
    builder.write(dir_ / "un.pdf");
    builder.write(dir_ / "deux.pdf");
    auto in = input();
    in.dropped_files = {dir_ / "un.pdf", dir_ / "deux.pdf"};
    frame(in);
    ASSERT_TRUE(state_->doc.path());
    EXPECT_EQ(*state_->doc.path(), fs::canonical(dir_ / "un.pdf"));
    EXPECT_EQ(state_->tabs.slots.size(), 1u);  // loaded into the untouched untitled tab
    EXPECT_EQ(state_->texts.status, "Ouvert : " + (dir_ / "un.pdf").string());
    EXPECT_EQ(state_->config.recent.front(), fs::canonical(dir_ / "un.pdf"));
}

TEST_F(Frames, CurrentPageAndTextureSlotsFollowTheDocument) {
    state_->view.current_page = 7;
    frame();
    EXPECT_EQ(state_->view.current_page, 0u);
    EXPECT_EQ(state_->view.thumbnail_slots.size(), 1u);
}

// A document's first frame renders the page in view before any thumbnail; the thumbnails come in
// the frames it asks for next, each following at once while some are still waiting.
TEST_F(Frames, ThePageInViewIsRenderedBeforeTheThumbnails) {
    test::PdfBuilder builder;
    builder.page(595, 842).page(595, 842).page(595, 842);
    builder.write(dir_ / "trois.pdf");
    auto in = input();
    in.dropped_files = {dir_ / "trois.pdf"};
    frame(in);  // opens the file; its pages are drawn from the next frame
    state_->view.page_textures.clear();
    ASSERT_TRUE(state_->panels.left);
    const auto thumbnails = [&] {
        return std::count_if(state_->view.thumbnail_slots.begin(), state_->view.thumbnail_slots.end(),
                             [](const auto& slot) { return slot && slot->texture; });
    };
    for (auto& slot : state_->view.thumbnail_slots) slot.reset();

    const platform::WindowRequests first = frame();
    ASSERT_TRUE(state_->view.page_textures.contains(0));
    EXPECT_TRUE(state_->view.page_textures.at(0).texture);
    EXPECT_EQ(thumbnails(), 0);
    EXPECT_EQ(first.repaint_after, 0.0);  // the thumbnails still to come
    EXPECT_TRUE(first.work_pending);      // and without the frame interval
    EXPECT_TRUE(frame().work_pending);    // two rendered, one waits
    EXPECT_FALSE(frame().work_pending);   // the last one rendered
    frame();
    EXPECT_EQ(thumbnails(), 3);
}

TEST_F(Frames, FontKeysRegisteredInAFrameAreMergedWithARepaint) {
    state_->block_fonts.asked_this_frame = {"pdf:F1:120"};
    EXPECT_EQ(frame().repaint_after, 0.0);
    EXPECT_TRUE(state_->block_fonts.asked.contains("pdf:F1:120"));
    EXPECT_TRUE(state_->block_fonts.asked_this_frame.empty());
    EXPECT_FALSE(frame().repaint_after);
}

TEST_F(Frames, PageDragEndsWhenThePrimaryButtonIsUp) {
    frame();  // the pages panel's selection follows the document from the first frame
    state_->pages_panel.page_drag.emplace();
    auto held = input();
    held.buttons_down[0] = true;
    frame(held);
    EXPECT_TRUE(state_->pages_panel.page_drag);
    frame();
    EXPECT_FALSE(state_->pages_panel.page_drag);
}

// Tab with the tool Sélection steps through the page's elements: the toolkit never sees it.
TEST_F(Frames, TabWithTheSelectionToolIsTakenBeforeTheToolkitSeesIt) {
    struct Case {
        std::string name;
        std::function<void(AppState&)> setup;
        platform::KeyEvent press;
        bool toolkit_sees_tab;
    };
    const Case cases[] = {
        {"Sélection", [](AppState& s) { s.tools.tool = app::Tool::Selection; }, key(Key::Tab), false},
        {"Sélection, Maj+Tab", [](AppState& s) { s.tools.tool = app::Tool::Selection; }, key(Key::Tab, true, false, true),
         false},
        // Ctrl+Tab is the shortcut of the next tab, taken by the shortcut reader instead.
        {"Sélection, Alt+Tab", [](AppState& s) { s.tools.tool = app::Tool::Selection; },
         platform::KeyEvent{Key::Tab, -1, true, false, {true, false, false, false}}, true},
        {"Main", [](AppState& s) { s.tools.tool = app::Tool::Hand; }, key(Key::Tab), true},
        {"Sélection with a dialog",
         [](AppState& s) {
             s.tools.tool = app::Tool::Selection;
             s.dialog = app::Dialog(app::Dialog::About{});
         },
         key(Key::Tab), true},
        {"Sélection while editing a paragraph",
         [](AppState& s) {
             s.tools.tool = app::Tool::Selection;
             s.work.paragraph_edit.emplace();
         },
         key(Key::Tab), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state_->dialog.reset();
        state_->work.paragraph_edit.reset();
        c.setup(*state_);
        auto in = input({c.press});
        in.keys_down[platform::FrameInput::index(Key::Tab)] = true;
        in.modifiers = c.press.modifiers;
        bool seen = false;
        frame(in, [&] { seen = ImGui::IsKeyPressed(GLFW_KEY_TAB, false); });
        EXPECT_EQ(seen, c.toolkit_sees_tab);
        EXPECT_EQ(in.pressed(Key::Tab), c.toolkit_sees_tab);
        auto release = input({key(Key::Tab, false)});
        frame(release);
    }
}

TEST_F(Frames, TabPassesToAFocusedTextField) {
    state_->tools.tool = app::Tool::Selection;
    char text[16] = "";
    const auto field = focused_text_field(text);
    auto in = input({key(Key::Tab)});
    in.keys_down[platform::FrameInput::index(Key::Tab)] = true;
    bool seen = false;
    frame(in, [&] {
        field();
        seen = ImGui::IsKeyPressed(GLFW_KEY_TAB, false);
    });
    EXPECT_TRUE(in.text_focus);
    EXPECT_TRUE(seen);
}

TEST_F(Frames, ShortcutPressesNeverReachAFocusedTextField) {
    char text[16] = "";
    const auto field = focused_text_field(text);
    auto typed = input({platform::TextEvent{U'a'}, platform::TextEvent{U'b'}});
    frame(typed, field);
    ASSERT_STREQ(text, "ab");

    // Ctrl+Z is the window's undo: the field must not undo its typing as well.
    auto undo = input({key(Key::Z, true, true)});
    undo.modifiers = {false, true, false, true};
    undo.keys_down[platform::FrameInput::index(Key::Z)] = true;
    frame(undo, field);
    EXPECT_TRUE(undo.text_focus);
    EXPECT_FALSE(undo.pressed(Key::Z));
    auto after = input({key(Key::Z, false, true)});
    frame(after, field);
    EXPECT_STREQ(text, "ab");
}

TEST_F(Frames, ShortcutsRunTheirCommands) {
    state_->view.fit_mode = app::FitMode::Width;
    state_->view.zoom = 2.0f;
    auto actual_size = input({key(Key::Num2, true, true)});
    actual_size.modifiers = {false, true, false, true};
    frame(actual_size);
    EXPECT_EQ(state_->view.zoom, 1.0f);
    EXPECT_EQ(state_->view.fit_mode, app::FitMode::None);

    auto letter = input({key(Key::V)});
    frame(letter);
    EXPECT_EQ(state_->tools.tool, app::Tool::Selection);
    EXPECT_EQ(state_->texts.status, "Outil : Sélection");

    auto quit = input({key(Key::Q, true, true)});
    quit.modifiers = {false, true, false, true};
    EXPECT_TRUE(frame(quit).close);
}

}  // namespace
