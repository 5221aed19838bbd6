// Real frames of the print and OCR dialogs in their waiting, answered and failed states, and the
// OCR job bound to the document it was started on.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <future>
#include <string>

#include "app/frame_cycle.h"
#include "support/app_state_fixture.h"
#include "support/headless_gui.h"
#include "support/window_probe.h"

namespace {

using app::Dialog;

class PrintOcrDialogs : public test::StateTest {
protected:
    void run() { test::run_still_frame(s(), toolkit_); }
    void show() {
        run();
        run();
    }
    bool drawn(std::string_view text) { return !test::drawn_texts(text).empty(); }
    // Whether the text `label` lies on an enabled button of `window`.
    bool enabled(const char* window, std::string_view label) {
        const auto texts = test::drawn_texts(label);
        if (texts.empty()) return false;
        const ImVec2 c = texts.back().centre();
        for (const test::Box& b : test::drawn_buttons(window)) {
            if (c.x >= b.min.x && c.x <= b.max.x && c.y >= b.min.y && c.y <= b.max.y) return true;
        }
        return false;
    }
    void open_print(printing::PrintSettings settings) {
        s().dialog = Dialog(Dialog::Print{std::move(settings), 0, std::nullopt});
    }

    test::HeadlessGui gui_;
    platform::ImGuiInput toolkit_;
};

TEST_F(PrintOcrDialogs, PrintWaitsForPrintersThenOffersThem) {
    open("trois.pdf", 3);
    std::promise<printing::PrinterMessage> reply;
    s().print.printers = printing::PrintersPending{reply.get_future()};
    open_print({});
    show();
    EXPECT_TRUE(drawn("Recherche des imprimantes…"));
    EXPECT_FALSE(enabled("Imprimer", "Imprimer"));
    EXPECT_TRUE(enabled("Imprimer", "Enregistrer le PDF d'impression…"));

    reply.set_value(std::vector<printing::PrinterInfo>{{"Atelier", false}, {"Bureau", true}});
    show();
    ASSERT_TRUE(std::holds_alternative<std::vector<printing::PrinterInfo>>(s().print.printers));
    ASSERT_TRUE(s().dialog);
    // The default printer is chosen and printing is offered.
    EXPECT_EQ(s().dialog->get<Dialog::Print>()->settings.printer, "Bureau");
    EXPECT_FALSE(drawn("Recherche des imprimantes…"));
    EXPECT_TRUE(enabled("Imprimer", "Imprimer"));
}

TEST_F(PrintOcrDialogs, PrintNamesAFailedDiscovery) {
    open("trois.pdf", 3);
    s().print.printers = printing::PrintersFailed{"(CUPS : serveur injoignable)"};
    open_print({});
    show();
    EXPECT_TRUE(drawn("Impression impossible : aucune imprimante trouvée ((CUPS : serveur injoignable))."));
    EXPECT_FALSE(enabled("Imprimer", "Imprimer"));
}

TEST_F(PrintOcrDialogs, InvalidPagesShowDashesAndDisableBothActions) {
    open("trois.pdf", 3);
    s().print.printers = std::vector<printing::PrinterInfo>{{"Bureau", true}};
    printing::PrintSettings settings;
    settings.scope = printing::PrintScope::Custom;
    settings.pages = "2-x";
    settings.printer = "Bureau";
    open_print(settings);
    show();
    EXPECT_TRUE(drawn("—"));
    EXPECT_FALSE(enabled("Imprimer", "Imprimer"));
    EXPECT_FALSE(enabled("Imprimer", "Enregistrer le PDF d'impression…"));
    EXPECT_TRUE(enabled("Imprimer", "Annuler"));
}

TEST_F(PrintOcrDialogs, OcrWithoutTesseractSaysHowToInstallItAndCannotStart) {
    open("un.pdf");
    app::OcrDraft draft;
    draft.language = "fra";
    s().dialog = Dialog(Dialog::Ocr{draft});
    show();
    EXPECT_TRUE(drawn("Tesseract n'est pas installé."));
    EXPECT_FALSE(enabled("Reconnaissance de texte (OCR)", "Lancer l'OCR"));
    EXPECT_TRUE(enabled("Reconnaissance de texte (OCR)", "Annuler"));
}

// The words must land on the pages they were read from: an edit or another tab cancels the job.
TEST_F(PrintOcrDialogs, OcrIsCancelledWhenItsDocumentChanges) {
    for (bool switch_tab : {false, true}) {
        SCOPED_TRACE(switch_tab);
        open(switch_tab ? "a.pdf" : "b.pdf");
        app::OcrDraft draft;
        draft.tesseract = "/bin/true";
        draft.language = "fra";
        s().start_ocr(draft, {0});
        ASSERT_TRUE(s().jobs.ocr);
        if (switch_tab) {
            open("autre.pdf");
        } else {
            modify();
        }
        platform::WindowRequests requests;
        EXPECT_FALSE(s().step_ocr_job(requests));
        EXPECT_FALSE(s().jobs.ocr);
        EXPECT_EQ(s().texts.status, "OCR annulé : le document a changé.");
        // The frame that ended the job drew the old status: another one is asked for.
        EXPECT_TRUE(requests.repaint_after);
    }
}

}  // namespace
