// The stamp dialog in real frames of the application: the preset combo, a blank label refused,
// "Utiliser" preparing the trimmed label, and what the next opening shows.
#include "dialogs/stamp_dialog.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "controls/chrome_frames.h"
#include "support/window_probe.h"

namespace {

using app::Dialog;

class StampDialog : public test::ChromeFrames {
protected:
    void show() {
        move(ImVec2(2, 890));
        frames(2);
    }
    app::StampDraft* draft() { return s().dialog ? &s().dialog->get<Dialog::Stamp>()->draft : nullptr; }
};

TEST_F(StampDialog, PresetsBlankLabelsAndUse) {
    s().open_stamp_dialog();
    show();
    ASSERT_TRUE(draft());
    EXPECT_TRUE(shows("Insérer un tampon"));
    EXPECT_TRUE(shows("Cliquez sur la page pour poser le tampon, ou faites glisser pour définir sa taille."));

    // The combo's arrow is the first button: its list replaces the label.
    auto buttons = test::drawn_buttons("Insérer un tampon");
    ASSERT_EQ(buttons.size(), 3u);  // the combo's arrow, "Utiliser", "Annuler"
    open_popup(buttons[0].centre());
    click_text("CONFIDENTIEL");
    show();
    ASSERT_TRUE(draft());
    EXPECT_EQ(draft()->text, "CONFIDENTIEL");

    draft()->text = "   ";
    show();
    click_text("Utiliser");
    ASSERT_TRUE(draft()) << "a blank label keeps the dialog open";
    EXPECT_EQ(s().texts.status, "Le texte du tampon est vide.");
    EXPECT_FALSE(s().tools.stamp_draft);

    draft()->text = "CONFIDENTIEL ";
    draft()->size = 200;
    show();
    click_text("Utiliser");
    EXPECT_FALSE(s().dialog);
    ASSERT_TRUE(s().tools.stamp_draft);
    EXPECT_EQ(s().tools.stamp_draft->text, "CONFIDENTIEL");
    EXPECT_EQ(s().tools.stamp_draft->size, 96.0f);
    EXPECT_EQ(s().tools.tool, app::Tool::Stamp);
    EXPECT_EQ(s().texts.status, "Tampon prêt : cliquez sur la page.");

    // Reopened: the prepared stamp, not the defaults; "Annuler" changes nothing.
    s().open_stamp_dialog();
    show();
    ASSERT_TRUE(draft());
    EXPECT_EQ(draft()->text, "CONFIDENTIEL");
    draft()->text = "AUTRE";
    show();
    click_text("Annuler");
    EXPECT_FALSE(s().dialog);
    EXPECT_EQ(s().tools.stamp_draft->text, "CONFIDENTIEL");
}

}  // namespace
