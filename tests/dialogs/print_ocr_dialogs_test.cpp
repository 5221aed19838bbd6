// Real frames of the print and OCR dialogs in their waiting, answered and failed states, and the
// OCR job bound to the document it was started on.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "app/frame_cycle.h"
#include "organise/text_reading.h"
#include "platform/window_requests.h"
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

// The recognised words are written on a worker from a copy of the document: the document changes
// once, when the write is done, as one undo step; changed meanwhile, it keeps its own state.
TEST_F(PrintOcrDialogs, TheRecognisedWordsAreWrittenOnAWorker) {
    // Reads the word "maison" on every page image it is given.
    const std::filesystem::path fake = dir_ / "fake-tesseract";
    std::ofstream(fake) << "#!/bin/sh\nprintf 'h\\n5\\t1\\t1\\t1\\t1\\t1\\t10\\t10\\t50\\t20\\t90\\tmaison\\n' > \"$2.tsv\"\n";
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        open(changed ? "changé.pdf" : "scan.pdf", 2);
        app::OcrDraft draft;
        draft.tesseract = fake;
        draft.language = "fra";
        s().start_ocr(draft, {0, 1});
        platform::WindowRequests requests;
        for (int i = 0; i < 2000 && s().jobs.ocr; ++i) {
            s().step_ocr_job(requests);
            usleep(5000);
        }
        ASSERT_FALSE(s().jobs.ocr) << s().texts.status;
        ASSERT_TRUE(s().jobs.document) << error_shown();
        EXPECT_TRUE(s().doc.undo_stack().empty());
        if (changed) modify();
        const std::size_t steps = s().doc.undo_stack().size();
        s().finish_document_job();
        EXPECT_EQ(error_shown(), "");
        EXPECT_EQ(s().texts.status, changed ? "Ajout du texte reconnu annulé : le document a changé."
                                            : "OCR terminé : 2 mot(s).");
        EXPECT_EQ(s().doc.undo_stack().size(), steps + (changed ? 0 : 1));
        auto text = organise::page_text(s().doc, 1);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->find("maison") != std::string::npos, !changed) << *text;
    }
}

}  // namespace
