// The formula dialog in real frames of the application: the preview typesets in the background,
// the confirming button follows it, and a pdflatex that never ends does not stop the frames.
#include "dialogs/formula_dialog.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "annotations/annotation_types.h"
#include "annotations/listing.h"
#include "controls/chrome_frames.h"
#include "support/window_probe.h"

namespace {

using app::Dialog;

class FormulaDialog : public test::ChromeFrames {
protected:
    const char* kTitle = "Formule LaTeX";

    // No frame runs between opening the dialog and replacing its text, so the first frames a test
    // runs already see this LaTeX.
    void open_with(std::string latex) {
        s().open_formula_dialog(0, 200, 500);
        s().dialog->get<Dialog::Formula>()->draft.latex = std::move(latex);
        move(ImVec2(2, 890));  // away from every widget
    }
    // Requires an open formula dialog, since both the dialog and its kind are dereferenced; the
    // loop below tests the dialog first for that reason.
    app::FormulaDraft& draft() { return s().dialog->get<Dialog::Formula>()->draft; }

    // Frames until the preview has typeset (or five seconds have passed).
    void until_typeset() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The job is started by a frame; without these two the loop could find no job yet and end
        // at once.
        frames(2);
        while (s().dialog && draft().job && std::chrono::steady_clock::now() < deadline) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        frames(2);
    }

    // Ctrl goes both in the key event and in the fixture's held modifiers, and is cleared before
    // the release so that later frames run without it.
    void ctrl_enter() {
        platform::KeyEvent press{platform::Key::Enter, -1, true, false, {.ctrl = true}};
        modifiers_.ctrl = true;
        frame({press});
        modifiers_.ctrl = false;
        frame({platform::KeyEvent{platform::Key::Enter, -1, false, false, {}}});
    }
};

TEST_F(FormulaDialog, EmptyTextShowsNothingAndCannotBeConfirmed) {
    open_with("");
    until_typeset();
    EXPECT_FALSE(app::formula_ready(draft()));
    EXPECT_FALSE(draft().preview_error);
    EXPECT_EQ(test::drawn_buttons(kTitle).size(), 1u);  // only "Annuler": "Insérer" is disabled
    ctrl_enter();
    ASSERT_TRUE(s().dialog);
    EXPECT_TRUE(s().doc.undo_stack().empty());
}

TEST_F(FormulaDialog, RefusedTextShowsItsReasonAndCtrlEnterDoesNothing) {
    open_with("\\input{/etc/passwd}");
    until_typeset();
    ASSERT_TRUE(draft().preview_error);
    EXPECT_EQ(*draft().preview_error, "LaTeX invalide : commande non autorisée : \\input");
    ctrl_enter();
    ASSERT_TRUE(s().dialog);
    EXPECT_TRUE(s().doc.undo_stack().empty());
}

TEST_F(FormulaDialog, CtrlEnterInsertsTheTypesetPreview) {
    open_with("\\frac{a+b}{2}");
    until_typeset();
    ASSERT_TRUE(app::formula_ready(draft())) << draft().preview_error.value_or("");
    EXPECT_TRUE(draft().preview);  // the texture of the preview
    EXPECT_EQ(test::drawn_buttons(kTitle).size(), 2u);
    ctrl_enter();
    EXPECT_FALSE(s().dialog);
    EXPECT_EQ(s().texts.status, "Formule insérée.");
    auto listed = annotations::annotations(s().doc, 0);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    // The listing gives back the exact LaTeX source that was typeset.
    EXPECT_EQ(listed->front().formula, std::optional<std::string>("\\frac{a+b}{2}"));
}

TEST_F(FormulaDialog, ASleepingTypesetterNeitherStopsTheFramesNorOutlivesCancel) {
    const auto fake = dir_ / "pdflatex";
    const auto pid_file = dir_ / "pid";
    // The shell writes its own pid, then exec turns it into sleep under the same pid, so the file
    // names the very process that cancelling must end.
    std::ofstream(fake) << "#!/bin/sh\necho $$ > " << pid_file.string() << "\nexec sleep 30\n";
    ::chmod(fake.c_str(), 0700);
    s().tools.typesetter.pdflatex = fake;
    open_with("x");
    const auto started = std::chrono::steady_clock::now();
    frames(10);
    // Ten frames in under 3 seconds, while the child sleeps for 30, show that no frame waits for
    // it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    ASSERT_TRUE(draft().job);
    EXPECT_FALSE(app::formula_ready(draft()));
    // Waits up to 200 times 10 ms, about 2 seconds, for the script to write its pid; std::stoi
    // throws on an empty text.
    for (int i = 0; i < 200 && test::read_file(pid_file).empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const pid_t child = std::stoi(test::read_file(pid_file));
    const auto buttons = test::drawn_buttons(kTitle);
    ASSERT_EQ(buttons.size(), 1u);  // "Annuler"
    click(buttons[0].centre());
    EXPECT_FALSE(s().dialog);
    // Signal 0 delivers nothing and reports whether the pid exists. A killed child that nobody has
    // waited for still exists as a zombie, so a failure here shows that it was reaped too.
    EXPECT_NE(::kill(child, 0), 0);  // killed and reaped with the dialog
}

}  // namespace
