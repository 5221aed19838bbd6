// The menu bar and the toolbar, clicked in whole frames of a real AppState.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "controls/chrome_frames.h"
#include "objects/object_reads.h"
#include "pdf/file_io.h"
#include "platform/image_codec.h"
#include "support/key_input.h"

namespace {

using app::Tool;

class TopBar : public test::ChromeFrames {};

TEST_F(TopBar, DocumentNameAtTheRightOfTheMenuBarFollowsTheChanges) {
    frame();
    EXPECT_TRUE(shows("Sans titre"));
    // The star marks a modified document. Its absence is checked first, so the star found later
    // can only come from modify().
    EXPECT_FALSE(shows("Sans titre *"));
    modify();
    frame();
    EXPECT_TRUE(shows("Sans titre *"));
    open("rapport.pdf", 1, "Rapport annuel");
    frame();
    EXPECT_TRUE(shows("Rapport annuel"));
    // Right of every menu title.
    EXPECT_GT(text("Rapport annuel").x, text("Aide").x);
}

TEST_F(TopBar, MenuEntriesRunTheirOperationAndCloseTheMenu) {
    struct Case {
        std::string menu;
        std::string entry;
        std::function<bool(const app::AppState&)> done;
    };
    // Pages are counted from 0, so the last of five is 4. "Nouveau document" expects two tabs: the
    // one holding cinq.pdf and the new one.
    const Case cases[] = {
        {"Affichage", "Zoom avant",
         [](const app::AppState& s) { return s.view.zoom == 1.2f && s.texts.status == "Zoom : 120 %"; }},
        {"Affichage", "Ajuster à la page", [](const app::AppState& s) { return s.view.fit_mode == app::FitMode::Page; }},
        {"Affichage", "Ajuster en largeur", [](const app::AppState& s) { return s.view.fit_mode == app::FitMode::Width; }},
        {"Affichage", "Dernière page", [](const app::AppState& s) { return s.view.current_page == 4; }},
        {"Édition", "Capture", [](const app::AppState& s) { return s.tools.tool == Tool::Capture; }},
        {"Fichier", "Nouveau document", [](const app::AppState& s) { return s.tabs.slots.size() == 2; }},
        {"Aide", "À propos", [](const app::AppState& s) { return s.dialog && s.dialog->is<app::Dialog::About>(); }},
        {"Aide", "Raccourcis", [](const app::AppState& s) { return s.dialog && s.dialog->is<app::Dialog::Shortcuts>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The framework calls SetUp once per test, so it is called again by hand for each row.
        // Without it a row would start with the tool, dialog and tabs left by the row before.
        SetUp();
        open("cinq.pdf", 5);
        // A known start: one step of 1.2 from 1.0 gives exactly the 1.2 the first row expects, and
        // the two fitting entries have a mode to change.
        s().view.fit_mode = app::FitMode::None;
        s().view.zoom = 1.0f;
        open_menu(c.menu);
        ASSERT_TRUE(popup_open());
        click_text(c.entry);
        EXPECT_TRUE(c.done(s()));
        // The operation has run by the end of the click, but the closed menu is checked only after
        // one more frame.
        frame();
        EXPECT_FALSE(popup_open());
    }
}

TEST_F(TopBar, ZoomEntryAtOneHundredPercentLeavesTheFitMode) {
    s().page_view.effective_zoom = 0.5f;
    open_menu("Affichage");
    click_text("Zoom 100 %");
    // The entry sets 1.0 outright, where the step entries multiply the zoom in use.
    EXPECT_EQ(s().view.zoom, 1.0f);
    EXPECT_EQ(s().view.fit_mode, app::FitMode::None);
    EXPECT_EQ(s().texts.status, "Zoom : 100 %");
}

TEST_F(TopBar, CloseTabEntryAsksFirstWhenTheDocumentIsModified) {
    open("a.pdf");
    open("b.pdf");
    modify();
    open_menu("Fichier");
    click_text("Fermer l'onglet");
    ASSERT_TRUE(s().dialog);
    ASSERT_TRUE(s().dialog->is<app::Dialog::CloseTabConfirm>());
    // Tabs count from 0, so b.pdf, opened last, is tab 1. There are two tabs and not three because
    // a.pdf took the place of the blank document present at the start.
    EXPECT_EQ(s().dialog->get<app::Dialog::CloseTabConfirm>()->tab, 1u);
    EXPECT_EQ(s().tabs.slots.size(), 2u);

    // Dropping the dialog without an answer closes nothing. a.pdf has no changes, so its tab then
    // closes at once and b.pdf becomes the document in use.
    s().dialog.reset();
    s().switch_tab(0);
    open_menu("Fichier");
    click_text("Fermer l'onglet");
    EXPECT_FALSE(s().dialog);
    EXPECT_EQ(s().tabs.slots.size(), 1u);
    EXPECT_EQ(s().doc.path()->filename(), "b.pdf");
}

TEST_F(TopBar, QuitEntryAsksTheWindowToClose) {
    open_menu("Fichier");
    // click() hands back what its frame asked of the window. The entry only raises the close
    // request; nothing is closed here.
    const platform::WindowRequests requests = click(text("Quitter"));
    EXPECT_TRUE(requests.close);
}

TEST_F(TopBar, RecentFilesSubmenuOpensTheChosenFile) {
    const auto path = pdf("ancien.pdf", 2);
    s().config.recent = {path};
    open_menu("Fichier");
    move(text("Ouvrir récent"));
    frames(3);  // the submenu opens while the entry is hovered
    click_text("ancien.pdf");
    // The document reports a resolved path, so the expected one is resolved too. They would differ
    // if the test directory were reached through a symbolic link.
    EXPECT_EQ(s().doc.path(), std::filesystem::canonical(path));
    frame();
    EXPECT_FALSE(popup_open());
}

TEST_F(TopBar, RecentFilesSubmenuWithoutFilesSaysSo) {
    s().config.recent.clear();
    open_menu("Fichier");
    move(text("Ouvrir récent"));
    frames(3);
    EXPECT_TRUE(shows("Aucun fichier récent"));
}

TEST_F(TopBar, PageLayoutEntriesStayOpenAndSetTheLayoutOnce) {
    open_menu("Affichage");
    click_text("Deux pages côte à côte");
    EXPECT_TRUE(s().display.page_layout.two_pages);
    EXPECT_EQ(s().texts.status, "Affichage : Défilement continu, deux pages côte à côte (page impaire à gauche)");
    EXPECT_TRUE(popup_open());
    // A marker text: an entry that applied the layout in every frame it is drawn would overwrite
    // it with "Affichage : …".
    s().set_status("inchangé");
    frames(2);
    EXPECT_EQ(s().texts.status, "inchangé");  // nothing changed: no second call
    // This entry answers only because two pages side by side were turned on above; the next test
    // clicks it without that.
    click_text("Page paire à gauche (1 seule, puis 2-3");
    EXPECT_TRUE(s().display.page_layout.even_left);
}

TEST_F(TopBar, PageLayoutRadioEntriesAreDisabledWithOnePage) {
    open_menu("Affichage");
    // The click lands on a disabled entry, as pages are shown one at a time here, so the flag
    // keeps its value.
    click_text("Page paire à gauche (1 seule, puis 2-3");
    EXPECT_FALSE(s().display.page_layout.even_left);
}

TEST_F(TopBar, DarkThemeEntryAppliesAndSavesTheTheme) {
    // Set before the click, because the entry writes the preferences at once and the test reads
    // them back from this path.
    s().config.prefs_path = dir_ / "prefs.txt";
    open_menu("Affichage");
    click_text("Thème sombre");
    EXPECT_TRUE(s().config.dark_theme);
    EXPECT_TRUE(s().config.prefs.dark_theme);
    EXPECT_NE(test::read_file(dir_ / "prefs.txt").find("dark_theme=true"), std::string::npos);
    const ImVec4 window = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    // ImGui keeps colour channels as floats from 0 to 1, so 36 becomes about 0.141. One step of a
    // channel is about 0.004, so the tolerance of 0.001 still tells 36 from 35 or 37.
    EXPECT_NEAR(window.x, 36 / 255.0f, 0.001f);
}

TEST_F(TopBar, ToolbarButtonsRunTheirOperations) {
    frame();
    // The search field lives in the right panel: without it the button is disabled.
    click_icon("search");
    // Compared with the constant and not with true, so the line holds whether or not the side
    // panels are drawn.
    EXPECT_EQ(s().search.section_shown, app::kSidePanelsDrawn);

    // Undo and redo are disabled while their stack is empty.
    click_icon("undo");
    // "Prêt." is the status of a new state: finding it unchanged shows that the click ran nothing.
    EXPECT_EQ(s().texts.status, "Prêt.");
    modify();
    // The button must be drawn again after the change, now enabled, before it can take the click.
    frame();
    click_icon("undo");
    EXPECT_EQ(s().texts.status, "Annulé.");
    // modify() put a single step on the stack, so one undo empties it and leaves that step for
    // redo.
    EXPECT_TRUE(s().doc.undo_stack().empty());
    click_icon("redo");
    EXPECT_EQ(s().texts.status, "Rétabli.");
}

TEST_F(TopBar, ToolButtonChoosesTheToolAgainWithItsColour) {
    frame();
    click_icon("underline");
    EXPECT_EQ(s().tools.tool, Tool::Underline);
    EXPECT_EQ(s().texts.status, "Outil : Souligner");
    // Choosing the tool already in use is not ignored: it replaces this colour with the tool's
    // own, 37, 99, 235.
    s().tools.tool_colour = pdf::Rgba{1, 2, 3, 255};
    click_icon("underline");
    EXPECT_EQ(s().tools.tool_colour, (pdf::Rgba{37, 99, 235, 255}));
}

TEST_F(TopBar, TamponWithoutAPreparedStampOpensItsDialog) {
    frame();
    click_icon("stamp");
    // The tool is chosen even though the stamp is still to be prepared; the dialog opens on top of
    // that choice.
    EXPECT_EQ(s().tools.tool, Tool::Stamp);
    ASSERT_TRUE(s().dialog);
    EXPECT_TRUE(s().dialog->is<app::Dialog::Stamp>());
}

TEST_F(TopBar, SelectionFilterMenuChoosesTheFilterAndTheSelectionTool) {
    // An empty block is enough: only its presence matters. Choosing another filter must drop it,
    // where the next test shows that choosing the same filter keeps it.
    s().work.selected_text_block.emplace();
    frame();
    // The drop-down arrow lies right of the Sélection button, which shows the filter's icon.
    const ImVec2 button = icon("select-text");
    // The click goes 25 to the right of the icon's position, at the same height; the icon itself
    // would press the button instead of opening the menu.
    open_popup(ImVec2(button.x + 16 + 2 + 7, button.y));
    ASSERT_TRUE(popup_open());
    click_text("Images");
    EXPECT_EQ(s().tools.selection_filter, app::SelectionFilter::Images);
    EXPECT_EQ(s().tools.tool, Tool::Selection);
    EXPECT_EQ(s().texts.status, "Sélection : Images.");
    EXPECT_FALSE(s().work.selected_text_block);
    frame();
    EXPECT_FALSE(popup_open());
    icon("select-images");  // the button shows the new filter
}

TEST_F(TopBar, SameFilterAgainKeepsTheSelectionButStillChoosesTheTool) {
    s().set_tool(Tool::Selection);
    // The block is put in place between two calls for the same tool. Neither the second call,
    // which changes no tool, nor the filter already in force may clear it.
    s().work.selected_text_block.emplace();
    s().set_tool(Tool::Selection);
    frame();
    const ImVec2 button = icon("select-text", 20);
    open_popup(ImVec2(button.x + 25, button.y));
    click_text("Texte et annotations");
    EXPECT_TRUE(s().work.selected_text_block);
    EXPECT_EQ(s().texts.status, "Sélection : Texte et annotations.");
}

TEST_F(TopBar, SignatureButtonAndItsMenu) {
    // One byte is enough, since choosing the tool asks only whether a signature is there and does
    // not need readable content.
    s().tools.saved_signature = pdf::Bytes{1};
    frame();
    const ImVec2 button = icon("signature");
    click(button);
    EXPECT_EQ(s().tools.tool, Tool::Signature);
    EXPECT_FALSE(s().dialog);  // a signature is remembered: nothing to prepare
    // The menu leads to the dialog even while a signature is remembered, so it can be replaced.
    open_popup(button, 1);
    ASSERT_TRUE(popup_open());
    click_text("Nouvelle signature…");
    ASSERT_TRUE(s().dialog);
    EXPECT_TRUE(s().dialog->is<app::Dialog::Signature>());
}

TEST_F(TopBar, FormulaButtonChoosesTheTool) {
    frame();
    click_icon("sigma");
    EXPECT_EQ(s().tools.tool, Tool::Formula);
    EXPECT_EQ(s().texts.status, "Outil : Formule");
}

// "Insérer une image…" asks for a file and places the image 60 points right of the page's left edge
// and 120 points below its top as shown (a turned page shows its width as its height).
TEST_F(TopBar, PageMenuInsertsAnImageBelowThePagesTopLeftCorner) {
    struct Case {
        int rotation;
        pdf::Rect want;
    };
    // The image is 20 by 10 and its lower left corner is the point placed, with y counted from the
    // bottom. Unturned, the page is 400 high: 400 - 120 = 280, so it spans 280 to 290. Turned by
    // 90 it is shown 200 high: 200 - 120 = 80, so it spans 80 to 90. The left edge is 60 in both.
    const Case cases[] = {{0, {60, 280, 80, 290}}, {90, {60, 80, 80, 90}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        SetUp();
        test::PdfBuilder builder;
        // The first page has another height, so measuring from the wrong page would show: 300 -
        // 120 gives 180 and neither 280 nor 80.
        builder.page(300, 300).page(200, 400).rotate(c.rotation);
        s().open_path(builder.write(dir_ / ("tourne-" + std::to_string(c.rotation) + ".pdf")));
        s().go_to_page(1);
        const auto logo = dir_ / "logo.png";
        // Four bytes per pixel, so the buffer must hold exactly width * height * 4 bytes.
        const platform::RgbaImage picture{20, 10, std::vector<std::uint8_t>(20 * 10 * 4, 60)};
        ASSERT_TRUE(pdf::write_file_synced(logo, platform::encode_png(picture).value(), std::nullopt));
        // The answer of the file dialog is queued before the click, since the entry asks for the
        // file and uses it in the same operation.
        script_->files.push_back({logo});
        open_menu("Page");
        click_text("Insérer une image");
        // One request in the second row too, as SetUp starts each row with an empty record. The
        // check also guards the read of requests[0].
        ASSERT_EQ(script_->requests.size(), 1u);
        EXPECT_EQ(script_->requests[0].title, "Insérer une image");
        EXPECT_EQ(s().texts.status, "Image insérée dans la page.") << error_shown();
        auto image = objects::image_at(s().doc, 1, (c.want.left + c.want.right) / 2, (c.want.bottom + c.want.top) / 2, false);
        // The result has two layers, both of which must hold a value before rect may be read. The
        // point asked about is the middle of the expected rectangle.
        ASSERT_TRUE(image && *image);
        EXPECT_EQ((*image)->rect, c.want);
        frame();
        EXPECT_FALSE(popup_open());
    }
}

TEST_F(TopBar, RotateButtonsTurnTheCurrentPage) {
    open("trois.pdf", 3);
    s().go_to_page(1);
    frame();
    click_icon("rotate-cw-90");
    EXPECT_EQ(s().texts.status, "Page 2 pivotée.");
    EXPECT_EQ(s().doc.page_size(1)->rotation, 90u);
    click_icon("rotate-ccw-90");
    click_icon("rotate-ccw-90");
    // From 90, two turns to the left give 0 and then -90, which is kept as 270. The first page,
    // never the current one, stays at 0.
    EXPECT_EQ(s().doc.page_size(1)->rotation, 270u);
    EXPECT_EQ(s().doc.page_size(0)->rotation, 0u);
}

TEST_F(TopBar, PageMenuRunsThePageCommands) {
    struct Case {
        std::string entry;
        std::uint64_t pages;
        std::string status;
    };
    // Each row starts from three pages with the second one current. Status texts count pages from
    // 1, so index 1 reads "Page 2", and moving it down reads "2 → 3".
    const Case cases[] = {
        {"Pivoter à gauche", 3, "Page 2 pivotée."},
        {"Dupliquer la page", 4, "Page dupliquée."},
        {"Insérer une page blanche A4", 4, "Page blanche insérée."},
        {"Déplacer la page vers le bas", 3, "Page déplacée : 2 → 3."},
        {"Supprimer la page", 2, "Page 2 supprimée."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        SetUp();
        open("trois.pdf", 3);
        s().go_to_page(1);
        open_menu("Page");
        click_text(c.entry);
        EXPECT_EQ(s().doc.page_count(), c.pages);
        EXPECT_EQ(s().texts.status, c.status);
    }
}

TEST_F(TopBar, FileMenuAsksForTheFilesOfItsExports) {
    struct Case {
        std::string entry;
        std::string title;
    };
    const Case cases[] = {
        {"Exporter la page en PNG", "Exporter la page en PNG"},
        {"Exporter le texte (.html)", "Exporter le texte"},
        {"PDF à partir d'images", "Choisir des images"},
        {"Fusionner des PDF", "Fusionner des PDF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        SetUp();
        open_menu("Fichier");
        click_text(c.entry);
        // No file is queued, so the test goes no further than the question asked. The list must
        // not be empty here, because back() on an empty vector is undefined.
        ASSERT_FALSE(script_->requests.empty());
        EXPECT_EQ(script_->requests.back().title, c.title);
    }
}

TEST_F(TopBar, CopyingSelectedTextWaitsForASelection) {
    open_menu("Édition");
    click_text("Copier le texte sélectionné");
    // A disabled entry takes no click: the status stays as it was and the menu stays open.
    EXPECT_EQ(s().texts.status, "Prêt.");
    EXPECT_TRUE(popup_open());
}

TEST_F(TopBar, NarrowWindowScrollsTheToolbarButNotTheMenuBar) {
    screen_ = {900, 600};
    // ImGui sizes a scrolling area from the contents of the frame before, so a new width needs a
    // second frame to settle.
    frames(2);
    // The top of the page area in the narrow window, where the scroll bar pushes it down. y grows
    // downwards, so the smaller value expected later means the area has moved up.
    const float wide_bottom = s().page_view.area.top;
    EXPECT_TRUE(shows("Aide"));
    screen_ = {1600, 600};
    frames(2);
    // The scroll bar under the toolbar is gone once everything fits.
    EXPECT_LT(s().page_view.area.top, wide_bottom);
}

}  // namespace

namespace {

// Échap closes an open menu, a submenu with it, and the next frame shows none.
TEST_F(TopBar, EscapeClosesAnOpenMenu) {
    open("cinq.pdf", 5);
    open_menu("Affichage");
    ASSERT_TRUE(popup_open());
    // The key arrives in one frame, and the menu is looked for only after the frame that follows.
    frame({test::press(platform::Key::Escape)});
    frame();
    EXPECT_FALSE(popup_open());

    open_menu("Fichier");
    move(text("Ouvrir récent"));
    frames(3);
    // Without this check the test would also pass if the menu had never opened.
    ASSERT_TRUE(popup_open());
    frame({test::press(platform::Key::Escape)});
    frame();
    EXPECT_FALSE(popup_open());
}

}  // namespace
