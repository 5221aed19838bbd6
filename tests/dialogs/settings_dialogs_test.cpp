// Real frames of the compress and document settings dialogs: their buttons clicked as a user
// would, then what the document, the preferences and the status line hold.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "app/frame_cycle.h"
#include "support/app_state_fixture.h"
#include "support/headless_gui.h"
#include "support/window_probe.h"

namespace {

using app::Dialog;

// Each test opens a dialog on the application state, clicks it through simulated frames, then
// reads the state back. `toolkit_` is kept from frame to frame because a click is recognised by
// comparing a frame's input with the one before.
class SettingsDialogs : public test::StateTest {
protected:
    // Runs one frame. `down` is the state of the left button during that frame, not an event, so a
    // click takes several calls.
    void run(std::optional<ImVec2> pointer = std::nullopt, bool down = false) {
        platform::FrameInput in;
        in.screen_size = {1400, 900};
        if (pointer) in.pointer = platform::Point{pointer->x, pointer->y};
        in.buttons_down[0] = down;
        platform::WindowRequests requests;
        app::run_frame(s(), in, toolkit_, requests);
    }
    // Shows the open dialog (measured in the first frame, drawn from the second) and clicks the
    // `index`-th of its enabled buttons.
    void click_button(const char* window, std::size_t index) {
        run();
        run();
        // Buttons are looked up after the dialog has been laid out, since their position is only
        // known from what was drawn. A failed ASSERT leaves this helper only, and the calling test
        // carries on.
        const auto found = test::drawn_buttons(window);
        ASSERT_GT(found.size(), index) << window;
        // The pointer arrives with the button up, so the widget is hovered before the press. The
        // last frame releases it, which is when ImGui reports a button as clicked.
        run(found[index].centre(), false);
        run(found[index].centre(), true);
        run(found[index].centre(), false);
    }
    // Shows the open dialog and clicks where `label` is drawn (the combo box's arrow shares the
    // buttons' colour, so buttons are found by their label here).
    void click_text(std::string_view label) {
        run();
        run();
        // A label may be drawn in more than one place, and the last match is the one clicked.
        const auto found = test::drawn_texts(label);
        ASSERT_FALSE(found.empty()) << label;
        const ImVec2 c = found.back().centre();
        run(c, false);
        run(c, true);
        run(c, false);
    }
    // A page drawing an uncompressed 600 × 400 picture at 144 × 96 points (300 ppi).
    void open_picture() {
        std::string samples;
        // Writes 600 × 400 × 3 = 720,000 bytes, row by row with one byte per colour component, as
        // the image dictionary below declares. The length must follow /Width and /Height if either
        // is changed.
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 600; ++x)
                for (int c = 0; c < 3; ++c) samples.push_back(static_cast<char>((x + y + c * 50) % 256));
        QPDF q;
        q.emptyPDF();
        QPDFObjectHandle image = q.makeIndirectObject(QPDFObjectHandle::newStream(&q, samples));
        image.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(600));
        image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(400));
        image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
        image.getDict().replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 300 300] >>");
        page.replaceKey("/Resources", QPDFObjectHandle::parse("<< /XObject << >> >>"));
        page.getKey("/Resources").getKey("/XObject").replaceKey("/Im", image);
        // The matrix stretches the unit square of the image to 144 × 96 points with its corner at
        // (72, 72). 144 points are 2 inches, and 600 pixels over 2 inches give the 300 ppi. The
        // name /Im must match the key in /XObject.
        page.replaceKey("/Contents", q.makeIndirectObject(QPDFObjectHandle::newStream(&q, "q 144 0 0 96 72 72 cm /Im Do Q")));
        QPDFPageDocumentHelper(q).addPage(QPDFPageObjectHelper(q.makeIndirectObject(page)), false);
        const std::string path = (dir_ / "picture.pdf").string();  // QPDFWriter keeps the name
        QPDFWriter writer(q, path.c_str());
        // The samples stay raw in the file, which leaves the compression something to gain.
        writer.setCompressStreams(false);
        writer.write();
        s().open_path(dir_ / "picture.pdf");
        ASSERT_FALSE(s().dialog);
    }

    test::HeadlessGui gui_;
    platform::ImGuiInput toolkit_;
};

TEST_F(SettingsDialogs, CompressShowsBothSizesAndIsOneUndoStep) {
    open_picture();
    s().open_dialog(Dialog(Dialog::Compress{app::CompressPreset::Balanced}));
    // Index 0 is the button that confirms and index 1 is the one that cancels.
    click_button("Compresser le PDF", 0);
    s().finish_document_job();  // the rewrite runs on a worker
    EXPECT_FALSE(s().dialog);
    // The sizes themselves are not compared: only the prefix and the arrow between the two figures
    // are fixed.
    EXPECT_TRUE(s().texts.status.starts_with("Compression : ")) << s().texts.status;
    EXPECT_NE(s().texts.status.find(" → "), std::string::npos);
    EXPECT_EQ(s().doc.undo_stack().size(), 1u);
}

TEST_F(SettingsDialogs, CompressWithoutImagesOrCancelledChangesNothing) {
    open("plain.pdf");
    s().open_dialog(Dialog(Dialog::Compress{app::CompressPreset::Strong}));
    click_button("Compresser le PDF", 0);
    s().finish_document_job();
    // A run that gains nothing still goes through the worker, but its result is dropped and no
    // undo step is added.
    EXPECT_EQ(s().texts.status, "Aucun gain possible : document inchangé.");
    EXPECT_TRUE(s().doc.undo_stack().empty());

    // From here the active document is the picture, which could be compressed, so an empty undo
    // stack shows that cancelling did it.
    open_picture();
    s().open_dialog(Dialog(Dialog::Compress{app::CompressPreset::Strong}));
    click_button("Compresser le PDF", 1);  // Annuler
    EXPECT_FALSE(s().dialog);
    EXPECT_TRUE(s().doc.undo_stack().empty());
    EXPECT_FALSE(s().doc.modified());
}

TEST_F(SettingsDialogs, PreferencesAreClampedTrimmedAndSwitchTheTheme) {
    // A working copy is edited; the live configuration changes only when the dialog is saved.
    app::Preferences working = s().config.prefs;
    working.capture_percent = 5000;
    working.author = "  Jeanne Martin \t";
    // Inverted from the current theme, so the switch is a real change whatever the starting theme
    // is.
    working.dark_theme = !s().config.dark_theme;
    working.open_fit = app::OpenFit::Page;
    s().open_dialog(Dialog(Dialog::Preferences{working}));
    click_text("Enregistrer");
    EXPECT_FALSE(s().dialog);
    EXPECT_EQ(s().config.prefs.capture_percent, 800u);
    EXPECT_EQ(s().config.prefs.author, "Jeanne Martin");
    EXPECT_EQ(s().config.prefs.open_fit, app::OpenFit::Page);
    // The theme is held both in the configuration and in its preferences, and saving has to update
    // the two together.
    EXPECT_EQ(s().config.dark_theme, working.dark_theme);
    EXPECT_EQ(s().config.prefs.dark_theme, working.dark_theme);
    // Without a configuration folder the preferences hold for this run only.
    EXPECT_EQ(s().texts.status, "Préférences enregistrées.");

    // "Annuler" keeps the preferences as they are.
    working.author = "Autre";
    s().open_dialog(Dialog(Dialog::Preferences{working}));
    click_text("Annuler");
    EXPECT_EQ(s().config.prefs.author, "Jeanne Martin");
}

TEST_F(SettingsDialogs, PropertiesWriteTheDocumentTheyWereOpenedOnOnly) {
    open("a.pdf", 1, "Titre A");
    // B is opened last and is therefore the active tab, so `info` is read from B.
    open("b.pdf", 1, "Titre B");
    pdf::DocumentInfo info = s().doc.info();
    info.subject = "";
    info.title = "Nouveau titre";
    // The identity records which document the dialog was opened for, and confirming compares it
    // with the active one.
    s().open_dialog(Dialog(Dialog::DocumentProperties{info, s().document_identity()}));
    click_button("Propriétés du document", 0);
    EXPECT_EQ(s().texts.status, "Métadonnées enregistrées.");
    EXPECT_EQ(s().doc.info().title, "Nouveau titre");

    // Opened on B, confirmed while A is active: A keeps its information.
    s().open_dialog(Dialog(Dialog::DocumentProperties{info, s().document_identity()}));
    // B's tab comes right after A's, so one step back makes A active while B's dialog is still
    // open.
    s().switch_tab(s().tabs.active - 1);
    click_button("Propriétés du document", 0);
    // The refused write closes the dialog too, and the status line tells why nothing was saved.
    EXPECT_FALSE(s().dialog);
    EXPECT_EQ(s().doc.info().title, "Titre A");
    EXPECT_TRUE(s().doc.undo_stack().empty());
    EXPECT_NE(s().texts.status.find("l'onglet actif a changé"), std::string::npos) << s().texts.status;
}

TEST_F(SettingsDialogs, CropRefusesAPageTooSmallAndCropsOtherwise) {
    open("page.pdf");  // 300 × 300 points, about 105.8 mm
    s().open_dialog(Dialog(Dialog::Crop{app::CropDraft{0, 50, 50, 0, 0, s().document_identity()}}));
    click_button("Recadrer la page", 0);
    EXPECT_EQ(error_shown(), "Recadrage impossible : Le recadrage laisserait une page trop petite.");
    EXPECT_TRUE(s().doc.undo_stack().empty());

    // Clears whatever dialog the refusal left, so that the second crop starts from its own draft.
    s().dialog.reset();
    s().open_dialog(Dialog(Dialog::Crop{app::CropDraft{0, 10, 0, 0, 10, s().document_identity()}}));
    click_button("Recadrer la page", 0);
    EXPECT_EQ(s().texts.status, "Page recadrée.");
    auto size = s().doc.page_size(0);
    ASSERT_TRUE(size);
    // 10 mm are 10 × 72 / 25.4 = 28.35 points, so each side goes from 300 to about 271.65. Only
    // one margin is set on each axis, hence a single subtraction for each.
    EXPECT_NEAR(size->display_width, 300 - 10 * 72 / 25.4, 0.5);
    EXPECT_NEAR(size->display_height, 300 - 10 * 72 / 25.4, 0.5);
}

}  // namespace
