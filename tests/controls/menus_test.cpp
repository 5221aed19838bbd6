// The menus as a widget: what the user chose comes back as the outcome, and the look they were
// drawn from decides what is enabled and checked.
#include "controls/menus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "support/headless_gui.h"
#include "support/icon_fakes.h"

namespace {

using app::MenuChoice;

// Stands for a host that can show just the shortcuts dialog, so entries that need another dialog
// should be disabled.
bool no_dialog_but_shortcuts(MenuChoice choice) { return choice == MenuChoice::Shortcuts; }

// Draws the menu bar alone in a headless window and collects what it reports. The look can be
// changed between frames to see how the entries follow. It must stay where it was built, since
// drawer() captures this.
struct MenuBarFrames {
    test::RecordingIcons cache;
    test::HeadlessGui gui{1200, 700};
    std::vector<std::filesystem::path> recent;
    // Uses cache and recent, so both must be declared above it. The recent files test fills recent
    // after construction and expects the menu to show it, so the look has to refer to that vector
    // and not to a copy.
    app::MenuBarLook look{.icons = cache.icons, .document_name = "rapport.pdf *", .recent = recent};
    std::vector<app::MenuBarOutcome> reported;  // every frame's outcome that held something

    void draw() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1200, 60));
        ImGui::Begin("bar", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_MenuBar);
        if (ImGui::BeginMenuBar()) {
            app::MenuBarOutcome outcome = app::menu_bar(look, platform::FrameInput{});
            // Idle frames are left out, so a size of 1 in reported means that one frame, and no
            // other, carried a choice.
            if (outcome.choice || outcome.tool || outcome.layer_move || outcome.recent || outcome.page_layout ||
                outcome.flags) {
                reported.push_back(std::move(outcome));
            }
            // Dear ImGui wants EndMenuBar() only when BeginMenuBar() returned true, whereas End()
            // is due whatever Begin() returned.
            ImGui::EndMenuBar();
        }
        ImGui::End();
    }
    std::function<void()> drawer() { return [this] { draw(); }; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) gui.frame(drawer());
    }
    // Finds the text in what was last drawn, so a frame must have shown it already. The mouse
    // rests there for one frame before the click, and one more frame runs after it. A missing text
    // ends this helper but not the calling test.
    void click_text(std::string_view text) {
        const auto found = test::drawn_texts(text);
        ASSERT_FALSE(found.empty()) << "not drawn: " << text;
        const ImVec2 at = found.back().centre();
        gui.move_mouse(at.x, at.y);
        frames(1);
        gui.click(at.x, at.y, drawer());
        frames(1);
    }
    void open_menu(std::string_view title) {
        frames(2);
        click_text(title);
    }
};

// Each case also checks that nothing unrelated came along. Flags come back as a whole set:
// choosing full screen turns that one on while the left panel stays on and the dark theme off.
TEST(MenuBarWidget, ReportsTheEntryChosenAndItsValues) {
    struct Case {
        const char* menu;
        const char* entry;
        std::function<bool(const app::MenuBarOutcome&)> reported;
    };
    const Case cases[] = {
        {"Affichage", "Zoom avant", [](const auto& o) { return o.choice == MenuChoice::ZoomIn && !o.flags; }},
        {"Commenter", "Encre", [](const auto& o) { return o.tool == app::Tool::Ink && !o.choice; }},
        {"Fichier", "Quitter", [](const auto& o) { return o.choice == MenuChoice::Quit; }},
        {"Affichage", "Plein écran",
         [](const auto& o) { return o.flags && o.flags->fullscreen && !o.flags->dark_theme && o.flags->left_panel; }},
        {"Formulaire", "Surligner les champs de formulaire",
         [](const auto& o) { return o.flags && o.flags->field_outlines && !o.flags->fullscreen; }},
        {"Affichage", "Deux pages côte à côte",
         [](const auto& o) { return o.page_layout && o.page_layout->two_pages && !o.page_layout->page_by_page; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        MenuBarFrames bar;
        bar.open_menu(c.menu);
        bar.click_text(c.entry);
        ASSERT_EQ(bar.reported.size(), 1u);
        EXPECT_TRUE(c.reported(bar.reported[0]));
    }
}

TEST(MenuBarWidget, EntriesFollowTheLook) {
    const struct {
        const char* menu;
        const char* entry;
    } disabled[] = {
        {"Page", "Recadrer la page…"},                  // no dialog to show
        {"Affichage", "Rechercher"},                     // no search field without the panels
        {"Affichage", "Afficher le panneau de droite"},  // nor the panels' switches
        {"Édition", "Annuler"},                          // nothing to undo
    };
    for (const auto& c : disabled) {
        SCOPED_TRACE(c.entry);
        MenuBarFrames bar;
        bar.look.dialog_shown = no_dialog_but_shortcuts;
        bar.look.side_panels = false;
        bar.open_menu(c.menu);
        bar.click_text(c.entry);
        EXPECT_TRUE(bar.reported.empty());
        // With this flag the empty id is ignored: any open popup counts, which shows that the
        // disabled entry did not close its menu.
        EXPECT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
        if (std::string_view(c.entry) != "Annuler") continue;
        // The menu is still open from the failed click, so one frame with the new look is enough
        // to redraw the entry enabled.
        bar.look.can_undo = true;
        bar.frames(1);
        bar.click_text(c.entry);
        ASSERT_EQ(bar.reported.size(), 1u);
        EXPECT_EQ(bar.reported[0].choice, MenuChoice::Undo);
    }
}

TEST(MenuBarWidget, ShowsTheDocumentNameAndTheRecentFiles) {
    MenuBarFrames bar;
    bar.recent = {"/home/ana/ancien.pdf"};
    bar.frames(2);
    EXPECT_FALSE(test::drawn_texts("rapport.pdf *").empty());
    bar.open_menu("Fichier");
    const auto entry = test::drawn_texts("Ouvrir récent").back().centre();
    bar.gui.move_mouse(entry.x, entry.y);
    // Resting on the entry for a few frames opens its submenu without a click. The file is listed
    // by name there, but the outcome carries its full path.
    bar.frames(3);
    bar.click_text("ancien.pdf");
    ASSERT_EQ(bar.reported.size(), 1u);
    EXPECT_EQ(bar.reported[0].recent, std::filesystem::path("/home/ana/ancien.pdf"));
}

}  // namespace
