// Dialogs laid out to be read, in real frames: combo boxes and fields wide enough for their
// longest French entry, every dialog centred below the menu bar.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "app/frame_cycle.h"
#include "controls/combo_contents.h"
#include "support/app_state_fixture.h"
#include "support/headless_gui.h"
#include "support/window_probe.h"

namespace {

using app::Dialog;

class DialogLayout : public test::StateTest {
protected:
    void run() { test::run_still_frame(s(), toolkit_); }
    void show(Dialog dialog) {
        s().open_dialog(std::move(dialog));
        for (int i = 0; i < 3; ++i) run();
    }
    // The field or combo face (drawn in the frame colour) under the text `shown`.
    test::Box frame_under(const char* window, std::string_view shown) {
        const auto texts = test::drawn_texts(shown);
        if (texts.empty()) {
            ADD_FAILURE() << "not drawn: " << shown;
            return {};
        }
        const ImVec2 c = texts.back().centre();
        for (const test::Box& box : test::drawn_shapes(window, ImGuiCol_FrameBg)) {
            if (c.x >= box.min.x && c.x <= box.max.x && c.y >= box.min.y && c.y <= box.max.y) return box;
        }
        ADD_FAILURE() << "no frame under " << shown;
        return {};
    }
    // The least width a face needs to show `text` whole between its paddings.
    static float needed(std::string_view text) {
        return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x + ImGui::GetStyle().FramePadding.x * 2;
    }
    template <typename T>
    static float widest(const std::vector<app::ComboEntry<T>>& entries) {
        float most = 0;
        for (const auto& entry : entries) most = std::max(most, needed(entry.label));
        return most;
    }

    test::HeadlessGui gui_;
    platform::ImGuiInput toolkit_;
};

TEST_F(DialogLayout, PreferencesShowTheirLongestEntriesWhole) {
    open("page.pdf");
    app::Preferences working = s().config.prefs;
    working.open_fit = app::OpenFit::Page;
    working.capture_percent = 800;
    show(Dialog(Dialog::Preferences{working}));
    const test::Box fit = frame_under("Préférences", "Page entière");
    EXPECT_GE(fit.max.x - fit.min.x, widest(app::open_fit_entries()) - 1);
    const test::Box capture = frame_under("Préférences", "800 %");
    EXPECT_GE(capture.max.x - capture.min.x, needed("800 %") - 1);
}

TEST_F(DialogLayout, NewFieldShowsEveryKindAndRoomForAName) {
    open("page.pdf");
    app::NewFieldDraft draft;
    draft.name = "champ1";
    show(Dialog(Dialog::NewField{draft}));
    const test::Box kind = frame_under("Nouveau champ de formulaire", "Zone de texte");
    EXPECT_GE(kind.max.x - kind.min.x, widest(app::field_kind_entries()) - 1);
    const test::Box name = frame_under("Nouveau champ de formulaire", "champ1");
    EXPECT_GE(name.max.x - name.min.x, needed("Nom du champ obligatoire assez long"));
}

TEST_F(DialogLayout, StampSizeShowsItsLargestValueWhole) {
    open("page.pdf");
    show(Dialog(Dialog::Stamp{app::StampDraft{}}));
    ASSERT_NE(ImGui::FindWindowByName("Insérer un tampon"), nullptr);
    const test::Box size = frame_under("Insérer un tampon", "20 pt");
    EXPECT_GE(size.max.x - size.min.x, needed("96 pt") - 1);
}

// The printer search answers once the print dialog is shown: its answer, even a failure of three
// lines, leaves in place what lies below it.
TEST_F(DialogLayout, PrinterAnswerMovesNothingBelowIt) {
    open("page.pdf", 3);
    s().print.printers = printing::PrintersNotAsked{};
    show(Dialog(Dialog::Print{printing::PrintSettings{}, 0, std::nullopt}));
    const auto place = [] {
        const auto found = test::drawn_texts("Tout (3 pages)");
        return found.empty() ? ImVec2(-1, -1) : found.back().centre();
    };
    const ImVec2 before = place();
    ASSERT_GE(before.y, 0);
    // What the search says when no print server answers.
    s().print.printers = printing::PrintersFailed{"Recherche des imprimantes impossible (CUPS : Bad file descriptor)."};
    for (int i = 0; i < 3; ++i) run();
    ASSERT_FALSE(test::drawn_texts("descriptor").empty());
    EXPECT_EQ(place().x, before.x);
    EXPECT_EQ(place().y, before.y);
}

// A dialog that wraps a long note must not be placed while the note still wraps at the width of
// a window that has not measured itself yet.
TEST_F(DialogLayout, DialogsOpenCentredBelowTheMenuBar) {
    open("page.pdf", 3);
    app::OcrDraft ocr;
    ocr.tesseract = "/usr/bin/tesseract-installe-ailleurs";
    ocr.language = "fra";
    ocr.range_text = "1";
    app::NewFieldDraft field;
    field.name = "champ1";
    struct Case {
        const char* window;
        Dialog dialog;
    };
    printing::PrintSettings print;
    print.copies = 3;  // with its wrapped note
    Case cases[] = {{"Reconnaissance de texte (OCR)", Dialog(Dialog::Ocr{ocr})},
                    {"Imprimer", Dialog(Dialog::Print{print, 0, std::nullopt})},
                    {"Nouveau champ de formulaire", Dialog(Dialog::NewField{field})},
                    {"Préférences", Dialog(Dialog::Preferences{s().config.prefs})}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.window);
        show(std::move(c.dialog));
        const ImGuiWindow* window = ImGui::FindWindowByName(c.window);
        ASSERT_NE(window, nullptr);
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        EXPECT_GE(window->Pos.y, viewport->WorkPos.y);
        EXPECT_NEAR(window->Pos.x + window->Size.x / 2, viewport->WorkPos.x + viewport->WorkSize.x / 2, 2);
        EXPECT_NEAR(window->Pos.y + window->Size.y / 2, viewport->WorkPos.y + viewport->WorkSize.y / 2, 2);
        s().dialog.reset();
        run();
    }
}

}  // namespace
