#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <fstream>

#include "app/frame_cycle.h"
#include "controls/shortcut_help.h"
#include "platform/image_codec.h"
#include "support/app_state_fixture.h"
#include "support/headless_gui.h"
#include "support/window_probe.h"

namespace {

using app::Dialog;

constexpr const char* kConfirmWindow = "Modifications non enregistrées###close-confirmation";

// Real frames of the application, the dialog dispatcher included, with pointer clicks.
class Dispatcher : public test::StateTest {
protected:
    platform::WindowRequests run(std::optional<ImVec2> pointer = std::nullopt, bool down = false) {
        platform::FrameInput in;
        in.screen_size = {1400, 900};
        if (pointer) in.pointer = platform::Point{pointer->x, pointer->y};
        in.buttons_down[0] = down;
        platform::WindowRequests requests;
        app::run_frame(s(), in, toolkit_, requests);
        return requests;
    }

    // An auto-sized window is measured in its first frame and shown from the second on.
    void show() {
        run();
        run();
    }

    // Presses and releases the primary button at `point`; returns the requests of the release.
    platform::WindowRequests click(ImVec2 point) {
        run(point, false);
        run(point, true);
        return run(point, false);
    }

    std::vector<test::Box> buttons(const char* window_name) { return test::drawn_buttons(window_name); }

    test::HeadlessGui gui_;
    platform::ImGuiInput toolkit_;
};

TEST_F(Dispatcher, WithoutADialogNothingIsShown) {
    run();
    EXPECT_FALSE(s().dialog);
    EXPECT_EQ(ImGui::FindWindowByName("Erreur"), nullptr);
}

TEST_F(Dispatcher, ErrorStaysUntilFermerIsClicked) {
    s().show_error("Rotation impossible : page illisible");
    show();
    show();  // kept from frame to frame
    ASSERT_TRUE(s().dialog);
    const auto found = buttons("Erreur");
    ASSERT_EQ(found.size(), 1u);
    click(found[0].centre());
    EXPECT_FALSE(s().dialog);
    run();
    EXPECT_FALSE(ImGui::FindWindowByName("Erreur")->Active);
}

TEST_F(Dispatcher, ShortcutsListEveryHelpRowUnderItsHeadersAndCloseWithFermer) {
    s().open_dialog(Dialog(Dialog::Shortcuts{}));
    show();
    ImGuiWindow* window = ImGui::FindWindowByName("Raccourcis");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->WasActive);
    // Its height stays within the screen, so the rows scroll rather than run off it.
    EXPECT_LE(window->Size.y, 900.0f);
    // Headers and every help row, one text line each at least.
    const std::size_t rows = app::shortcut_help_rows().size() + 1;
    EXPECT_GT(window->ContentSize.y, rows * ImGui::GetTextLineHeight());
    const auto found = buttons("Raccourcis");
    ASSERT_EQ(found.size(), 1u);  // "Fermer"
    // The table comes first; scroll to the button before clicking it.
    window->Scroll.y = window->ScrollMax.y;
    show();
    click(buttons("Raccourcis")[0].centre());
    EXPECT_FALSE(s().dialog);
}

TEST_F(Dispatcher, TitleBarCloseButtonDropsTheDialog) {
    s().open_dialog(Dialog(Dialog::About{}));
    show();
    click(test::title_bar_close("À propos de PDF-Zoxa Bureau"));
    EXPECT_FALSE(s().dialog);
}

TEST_F(Dispatcher, ConfirmationsStayAtTheCentre) {
    modify();
    s().open_dialog(Dialog(Dialog::QuitConfirm{}));
    show();
    ImGuiWindow* window = ImGui::FindWindowByName(kConfirmWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_NEAR(window->Pos.x + window->Size.x / 2, 700, 1);
    EXPECT_NEAR(window->Pos.y + window->Size.y / 2, 450, 1);
    EXPECT_TRUE(window->Flags & ImGuiWindowFlags_NoMove);
    EXPECT_EQ(buttons(kConfirmWindow).size(), 3u);
}

TEST_F(Dispatcher, QuitWithoutSavingLetsTheWindowClose) {
    modify();
    s().open_dialog(Dialog(Dialog::QuitConfirm{}));
    show();
    const auto found = buttons(kConfirmWindow);
    ASSERT_EQ(found.size(), 3u);
    const auto requests = click(found[1].centre());
    EXPECT_TRUE(requests.close);
    EXPECT_TRUE(s().pending.quit_confirmed);
    EXPECT_TRUE(s().dialog);  // stays until the window closes
    EXPECT_TRUE(s().doc.modified());
}

TEST_F(Dispatcher, QuitCancelledKeepsRunning) {
    modify();
    s().open_dialog(Dialog(Dialog::QuitConfirm{}));
    show();
    const auto requests = click(buttons(kConfirmWindow).at(2).centre());
    EXPECT_FALSE(requests.close);
    EXPECT_FALSE(s().pending.quit_confirmed);
    EXPECT_FALSE(s().dialog);
}

TEST_F(Dispatcher, CloseTabSavedWithTheFileDialogCancelledKeepsTheTab) {
    open("a.pdf");
    s().cmd_new();
    modify();
    s().switch_tab(0);
    s().request_close_tab(1);
    show();
    click(buttons(kConfirmWindow).at(0).centre());  // "Enregistrer"; the scripted dialog cancels
    EXPECT_EQ(s().tabs.slots.size(), 2u);
    EXPECT_EQ(s().tabs.active, 1u);  // the saved tab became the active one
    EXPECT_FALSE(s().dialog);
    EXPECT_EQ(script_->requests.size(), 1u);
}

TEST_F(Dispatcher, CloseTabSavedThenClosed) {
    open("a.pdf");
    modify();
    open("b.pdf");
    s().request_close_tab(0);
    show();
    click(buttons(kConfirmWindow).at(0).centre());
    EXPECT_EQ(s().tabs.slots.size(), 1u);
    EXPECT_EQ(s().doc.path()->filename(), "b.pdf");
    EXPECT_EQ(s().texts.status, "Enregistré : " + std::filesystem::canonical(dir_ / "a.pdf").string());
}

// The question before replacing a file: read-only, it offers "Enregistrer sous…" (which asks for
// a name) and "Annuler"; for a repaired file also "Remplacer quand même", which saves.
TEST_F(Dispatcher, SaveElsewhereOffersSaveAsAndReplacesOnlyWhenItMay) {
    open("a.pdf");
    modify();
    s().open_dialog(Dialog(Dialog::SaveElsewhereConfirm{true, "« a.pdf » est en lecture seule.", false}));
    show();
    ASSERT_EQ(buttons("Fichier en lecture seule").size(), 2u);
    click(buttons("Fichier en lecture seule").at(0).centre());  // "Enregistrer sous…": the script cancels
    EXPECT_FALSE(s().dialog);
    ASSERT_EQ(script_->requests.size(), 1u);
    EXPECT_EQ(script_->requests[0].title, "Enregistrer le PDF sous…");
    EXPECT_TRUE(s().doc.modified());

    s().open_dialog(Dialog(Dialog::SaveElsewhereConfirm{false, "Pages illisibles.", false}));
    show();
    ASSERT_EQ(buttons("Document réparé").size(), 3u);
    click(buttons("Document réparé").at(1).centre());  // "Remplacer quand même"
    EXPECT_FALSE(s().dialog);
    EXPECT_FALSE(s().doc.modified());
    EXPECT_EQ(s().texts.status, "Enregistré : " + std::filesystem::canonical(dir_ / "a.pdf").string());
}

TEST_F(Dispatcher, CloseTabWithoutSaving) {
    open("a.pdf");
    modify();
    open("b.pdf");
    s().request_close_tab(0);
    show();
    click(buttons(kConfirmWindow).at(1).centre());
    EXPECT_EQ(s().tabs.slots.size(), 1u);
    EXPECT_FALSE(s().dialog);
}

// An error raised by the dialog's own action is the dialog of the next frame.
TEST_F(Dispatcher, ErrorOfTheDialogsActionReplacesIt) {
    std::ofstream(dir_ / "plain") << "x";
    s().cmd_new();
    modify();
    s().request_close_tab(1);
    script_->files.push_back({dir_ / "plain" / "doc.pdf"});  // a path below a file cannot be written
    show();
    click(buttons(kConfirmWindow).at(0).centre());
    EXPECT_EQ(error_shown(), "Enregistrement impossible : écriture du PDF");
    EXPECT_EQ(s().tabs.slots.size(), 2u);
}

TEST_F(Dispatcher, ExtractingImagesWritesThemAndClosesTheDialog) {
    test::PdfBuilder builder;
    builder.page(300, 300).image(10, 10, 50, 50);
    builder.page(300, 300).image(10, 10, 50, 50);
    s().open_path(builder.write(dir_ / "images.pdf"));
    s().open_extract_images_dialog();
    show();
    // Parcourir…, Extraire, Annuler.
    const auto found = buttons("Extraire les images intégrées");
    ASSERT_EQ(found.size(), 3u);
    click(found[1].centre());
    EXPECT_FALSE(s().dialog) << error_shown();
    EXPECT_EQ(s().texts.status, "1 image(s) extraite(s) dans " + (dir_ / "images").string() + ".");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "images" / "page-001-image-001.png"));

    // An empty folder is refused in the Erreur dialog, which takes the dialog's place.
    s().open_extract_images_dialog();
    s().dialog->get<Dialog::ExtractImages>()->draft.folder.clear();
    show();
    click(buttons("Extraire les images intégrées").at(1).centre());
    EXPECT_EQ(error_shown().rfind("Extraction impossible : ", 0), 0u) << error_shown();
}

// "Parcourir…" asks for the folder after the dialog's window; a cancelled choice keeps the field.
TEST_F(Dispatcher, ParcourirPutsTheChosenFolderInTheExtractionField) {
    s().open_extract_images_dialog();
    show();
    const auto folder = [&] { return s().dialog->get<Dialog::ExtractImages>()->draft.folder; };
    script_->files.push_back({dir_ / "chosen"});
    click(buttons("Extraire les images intégrées").at(0).centre());
    ASSERT_TRUE(s().dialog);
    EXPECT_EQ(folder(), (dir_ / "chosen").string());
    ASSERT_EQ(script_->requests.size(), 1u);
    EXPECT_EQ(script_->requests.back().title, "Dossier de destination");

    show();  // the window is measured again for the longer folder
    click(buttons("Extraire les images intégrées").at(0).centre());
    ASSERT_TRUE(s().dialog);
    EXPECT_EQ(folder(), (dir_ / "chosen").string());
    EXPECT_EQ(script_->requests.size(), 2u);
}

// The signature dialog: "Importer une image…" and "Utiliser cette signature" run after its window;
// the dialog closes only once a signature is made.
TEST_F(Dispatcher, SignatureDialogImportsAPictureAndClosesOnceUsed) {
    constexpr const char* kWindow = "Créer une signature";
    const platform::RgbaImage white{4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255)};
    const auto png = platform::encode_png(white);
    ASSERT_TRUE(png);
    std::ofstream(dir_ / "picture.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    s().config.signature_path = dir_ / "signature.png";
    s().open_dialog(Dialog(Dialog::Signature{}));
    show();
    const auto draft = [&] { return s().dialog->get<Dialog::Signature>()->draft; };

    // Effacer, Importer une image…, Utiliser cette signature, Annuler (the pad is no button).
    const auto press = [&](std::size_t button) {
        show();  // the pointer away from the buttons, so that none is hovered
        click(test::drawn_buttons(kWindow).at(button).centre());
    };
    // Nothing drawn or imported: nothing to use, the dialog stays.
    press(2);
    ASSERT_TRUE(s().dialog);
    EXPECT_EQ(s().texts.status, "Dessinez ou importez une signature.");

    script_->files.push_back({dir_ / "picture.png"});
    press(1);
    ASSERT_TRUE(s().dialog);
    EXPECT_TRUE(draft().imported);

    press(2);
    EXPECT_FALSE(s().dialog);
    EXPECT_TRUE(s().tools.saved_signature);
    EXPECT_EQ(s().tools.tool, app::Tool::Signature);
}

class QuitSaving : public test::StateTest {};

TEST_F(QuitSaving, SavesEachModifiedTabInTurnThenCloses) {
    open("a.pdf");
    modify();
    open("b.pdf");
    s().cmd_new();
    modify();
    script_->files.push_back({dir_ / "c.pdf"});
    s().save_all_and_quit(requests_);
    EXPECT_TRUE(requests_.close);
    EXPECT_TRUE(s().pending.quit_confirmed);
    EXPECT_FALSE(s().any_tab_modified());
    EXPECT_EQ(script_->requests.size(), 1u);  // only the untitled tab needed a file name
    EXPECT_TRUE(std::filesystem::exists(dir_ / "c.pdf"));
}

TEST_F(QuitSaving, StopsAtTheFirstTabThatStaysModified) {
    s().cmd_new();
    modify();
    open("b.pdf");
    modify();
    s().save_all_and_quit(requests_);  // the untitled tab's file dialog is cancelled
    EXPECT_FALSE(requests_.close);
    EXPECT_FALSE(s().pending.quit_confirmed);
    EXPECT_EQ(s().tabs.active, 1u);
    EXPECT_TRUE(s().doc.modified());
    ASSERT_TRUE(s().tabs.slots[2]);
    EXPECT_TRUE(s().tabs.slots[2]->document.modified());  // never reached
    EXPECT_EQ(s().texts.status, "« Sans titre » n'est pas enregistré : le programme reste ouvert.");
}

// A save that fails stops the quit, and the error says which file it was.
TEST_F(QuitSaving, AFailedSaveNamesItsFile) {
    open("a.pdf");
    modify();
    open("b.pdf");
    modify();
    const auto folder = dir_ / "b.pdf";
    // The second file's place becomes a folder: the save cannot replace it.
    std::filesystem::remove(folder);
    std::filesystem::create_directory(folder);
    s().save_all_and_quit(requests_);
    EXPECT_FALSE(requests_.close);
    EXPECT_FALSE(s().tabs.slots[0]->document.modified());  // the first was saved
    EXPECT_TRUE(s().doc.modified());
    const std::string error = error_shown();
    EXPECT_EQ(error.rfind("Enregistrement impossible : ", 0), 0u) << error;
    EXPECT_NE(error.find("« " + folder.string() + " » n'est pas enregistré"), std::string::npos) << error;
}

// Zones drawn but not applied count as changes when the tab is closed.
TEST_F(QuitSaving, PendingRedactionZonesAskBeforeATabCloses) {
    open("a.pdf");
    s().view.pending_redactions = {{0, {10, 10, 60, 60}}};
    s().request_close_tab(s().tabs.active);
    ASSERT_TRUE(s().dialog);
    EXPECT_TRUE(s().dialog->is<app::Dialog::CloseTabConfirm>());
}

}  // namespace
