// The Outils menu, clicked in whole frames of a real AppState.
#include <gtest/gtest.h>

#include "controls/chrome_frames.h"
#include "dialogs/bar_menus.h"

namespace {

using app::Tool;

// Adds a pending redaction zone to the frame-driven fixture, set directly in the view's state
// instead of being dragged with the tool.
class ToolsMenu : public test::ChromeFrames {
protected:
    // A zone as the Caviarder tool leaves it, after a frame showed the pages (zones drawn on
    // pages the view has not shown are dropped as stale).
    void pending_zone() {
        frame();
        s().view.pending_redactions = {{0, {10, 10, 60, 60}}};
        // The zone is stored with the generation of the document it was placed on, so this must be
        // read after open().
        s().view.pending_redactions_generation = s().doc.generation();
    }
};

// A document is open but holds no zone. Since a click on a disabled entry leaves the menu up, the
// second entry is clicked in the same menu without opening it again.
TEST_F(ToolsMenu, ZoneEntriesWaitForAZone) {
    open("deux.pdf", 2);
    const std::string before = s().status;
    open_menu("Outils");
    for (const char* entry : {"Appliquer les caviardages", "Effacer les caviardages en attente"}) {
        SCOPED_TRACE(entry);
        click_text(entry);
        EXPECT_TRUE(popup_open());  // disabled: nothing ran, the menu stays
        EXPECT_EQ(s().status, before);
    }
}

TEST_F(ToolsMenu, EntriesRunTheirOperations) {
    struct Case {
        std::string entry;
        bool zone;
        std::function<bool(const app::AppState&)> done;
    };
    const Case cases[] = {
        {"Caviarder", false, [](const app::AppState& s) { return s.tool == Tool::Redact; }},
        {"Lien", false, [](const app::AppState& s) { return s.tool == Tool::Link; }},
        {"Appliquer les caviardages", true,
         [](const app::AppState& s) {
             // Applying uses up the zones and makes exactly one undo step; abandoning them, in the
             // next case, must leave the undo stack empty.
             return s.view.pending_redactions.empty() && s.doc.undo_stack().size() == 1 &&
                    s.status == "1 zone(s) caviardée(s) (Ctrl+Z pour annuler).";
         }},
        {"Effacer les caviardages en attente", true,
         [](const app::AppState& s) {
             return s.view.pending_redactions.empty() && s.doc.undo_stack().empty() &&
                    s.status == "Zones de caviardage abandonnées.";
         }},
        {"Aplatir annotations et formulaires", false,
         [](const app::AppState& s) {
             return s.doc.undo_stack().size() == 1 && s.status == "Annotations et formulaires aplatis.";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Each case sets the fixture up anew, because the checks count undo steps and would
        // otherwise see those of the case before.
        SetUp();
        open("deux.pdf", 2);
        if (c.zone) pending_zone();
        open_menu("Outils");
        click_text(c.entry);
        EXPECT_TRUE(c.done(s()));
        // The operation's result is checked right after the click; the popup gets one more frame
        // to close.
        frame();
        EXPECT_FALSE(popup_open());
    }
}

// A path ending in a slash has an empty file name, which would leave a blank menu entry, so the
// label falls back to the full path.
TEST(RecentFiles, APathWithoutAFileNameIsShownWhole) {
    EXPECT_EQ(app::recent_label("/home/ana/rapport.pdf"), "rapport.pdf");
    EXPECT_EQ(app::recent_label("/home/ana/dossier/"), "/home/ana/dossier/");
    EXPECT_EQ(app::recent_label("/"), "/");
}

}  // namespace
