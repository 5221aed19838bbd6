// The Outils menu, clicked in whole frames of a real AppState.
#include <gtest/gtest.h>

#include <future>

#include "app/document_job.h"
#include "controls/chrome_frames.h"
#include "controls/bar_menus.h"

namespace {

using app::Tool;

class ToolsMenu : public test::ChromeFrames {
protected:
    // A zone as the Caviarder tool leaves it, after a frame showed the pages (zones drawn on
    // pages the view has not shown are dropped as stale).
    void pending_zone() {
        frame();
        s().view.pending_redactions = {{0, {10, 10, 60, 60}}};
        s().view.pending_redactions_generation = s().doc.generation();
    }
};

TEST_F(ToolsMenu, ZoneEntriesWaitForAZone) {
    open("deux.pdf", 2);
    const std::string before = s().texts.status;
    open_menu("Outils");
    for (const char* entry : {"Appliquer les caviardages", "Effacer les caviardages en attente"}) {
        SCOPED_TRACE(entry);
        click_text(entry);
        EXPECT_TRUE(popup_open());  // disabled: nothing ran, the menu stays
        EXPECT_EQ(s().texts.status, before);
    }
}

TEST_F(ToolsMenu, EntriesRunTheirOperations) {
    struct Case {
        std::string entry;
        bool zone;
        std::function<bool(const app::AppState&)> done;
    };
    const Case cases[] = {
        {"Caviarder", false, [](const app::AppState& s) { return s.tools.tool == Tool::Redact; }},
        {"Lien", false, [](const app::AppState& s) { return s.tools.tool == Tool::Link; }},
        {"Appliquer les caviardages", true,
         [](const app::AppState& s) {
             return s.view.pending_redactions.empty() && s.doc.undo_stack().size() == 1 &&
                    s.texts.status == "1 zone(s) caviardée(s) (Ctrl+Z pour annuler).";
         }},
        {"Effacer les caviardages en attente", true,
         [](const app::AppState& s) {
             return s.view.pending_redactions.empty() && s.doc.undo_stack().empty() &&
                    s.texts.status == "Zones de caviardage abandonnées.";
         }},
        {"Compresser le PDF…", false,
         [](const app::AppState& s) {
             const auto* compress = s.dialog ? s.dialog->get<app::Dialog::Compress>() : nullptr;
             return compress && compress->preset == app::CompressPreset::Balanced;
         }},
        {"Aplatir annotations et formulaires", false,
         [](const app::AppState& s) {
             return s.doc.undo_stack().size() == 1 && s.texts.status == "Annotations et formulaires aplatis.";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        SetUp();
        open("deux.pdf", 2);
        if (c.zone) pending_zone();
        open_menu("Outils");
        click_text(c.entry);
        s().finish_document_job();  // redaction and flattening work on a worker
        EXPECT_TRUE(c.done(s()));
        frame();
        EXPECT_FALSE(popup_open());
    }
}

// While a rewrite of the document works on its worker, the frames go on with its progress window
// over the window, and no shortcut reaches the document; once the work ends, the next frame
// installs its outcome and the window goes.
TEST_F(ToolsMenu, AJobShowsItsProgressWindowUntilItsWorkEnds) {
    open("deux.pdf", 2);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    s().start_document_job(app::make_document_job<int>(
        {"Essai en cours", "Une page", "Essai", "Essai annulé"},
        [released] {
            released.wait();
            return pdf::Result<int>(7);
        },
        [](app::AppState& state, int value) { state.set_status_string("Essai fini : " + std::to_string(value)); }));
    frame();
    frame();  // the toolkit shows a popup opened in a frame from the next one on
    EXPECT_TRUE(shows("Essai en cours"));
    EXPECT_TRUE(shows("Une page"));
    EXPECT_TRUE(shows("Annuler"));
    s().pending.commands.push_back("rotate_cw");
    frame();
    EXPECT_TRUE(s().doc.undo_stack().empty());  // the shortcut did not run

    release.set_value();
    s().jobs.document->work->wait();
    frame();
    EXPECT_EQ(s().texts.status, "Essai fini : 7");
    frame();
    EXPECT_FALSE(popup_open());
}

TEST(RecentFiles, APathWithoutAFileNameIsShownWhole) {
    EXPECT_EQ(app::recent_label("/home/ana/rapport.pdf"), "rapport.pdf");
    EXPECT_EQ(app::recent_label("/home/ana/dossier/"), "/home/ana/dossier/");
    EXPECT_EQ(app::recent_label("/"), "/");
}

}  // namespace

namespace {

class ToolsMenuDrag : public test::ChromeFrames {
protected:
    void drag(ImVec2 from, ImVec2 to) {
        move(from);
        frame();
        buttons_[0] = true;
        frame();
        for (int step = 1; step <= 10; ++step) {
            move(ImVec2(from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10));
            frame();
        }
        buttons_[0] = false;
        frame();
    }
};

TEST_F(ToolsMenuDrag, AZoneIsDrawnRightAfterTheToolIsChosenInTheMenu) {
    open("deux.pdf", 2);
    frame();
    open_menu("Outils");
    click_text("Caviarder");
    frame();
    EXPECT_EQ(s().tools.tool, Tool::Redact);
    drag(ImVec2(500, 300), ImVec2(700, 420));
    EXPECT_EQ(s().view.pending_redactions.size(), 1u) << s().texts.status;
}

}  // namespace
