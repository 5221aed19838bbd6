// The Commenter and Formulaire menus, clicked in whole frames of a real AppState.
#include <gtest/gtest.h>

#include "controls/chrome_frames.h"

namespace {

using app::Tool;

class AnnotationMenus : public test::ChromeFrames {};

TEST_F(AnnotationMenus, CommenterChoosesTheAnnotationTools) {
    // The entry's label is also the tool's name in the status text, so one string serves for the
    // click and for the check.
    const struct {
        const char* entry;
        Tool tool;
    } cases[] = {{"Surligner", Tool::Highlight}, {"Encre", Tool::Ink}, {"Rectangle", Tool::Rectangle},
                 {"Ellipse", Tool::Ellipse},     {"Ligne", Tool::Line}, {"Flèche", Tool::Arrow}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        open_menu("Commenter");
        click_text(c.entry);
        EXPECT_EQ(s().tool, c.tool);
        EXPECT_EQ(s().status, "Outil : " + std::string(c.entry));
        frame();
        EXPECT_FALSE(popup_open());
    }
    // Encre comes before Rectangle, although it follows Flèche in the tool table.
    open_menu("Commenter");
    // y grows downwards, so a smaller y means higher in the menu.
    EXPECT_LT(text("Encre").y, text("Rectangle").y);
    EXPECT_LT(text("Flèche").y, text("Tampon").y);
}

TEST_F(AnnotationMenus, EntriesWaitingForTheirOperationAreDisabled) {
    const Tool before = s().tool;
    open_menu("Commenter");
    click_text("Supprimer la sélection");
    // An open menu is the sign of a disabled entry, since one that runs closes it.
    EXPECT_TRUE(popup_open());
    frame();
    open_menu("Formulaire");
    for (const char* entry : {"Aplatir les formulaires"}) {
        SCOPED_TRACE(entry);
        click_text(entry);
        EXPECT_TRUE(popup_open());
        EXPECT_EQ(s().tool, before);
    }
}

TEST_F(AnnotationMenus, FormulaireSelectsAFieldAndSharesTheOutlineFlag) {
    // Starts from another tool, so that ending on Selection shows the entry did it.
    s().set_tool(Tool::Ink);
    // The starting value is read and not assumed, so the test holds whichever way the flag is set
    // by default.
    const bool outlines = s().field_outlines;
    open_menu("Formulaire");
    EXPECT_TRUE(shows("Cliquez sur un champ avec l'outil Sélection pour le remplir."));
    click_text("Surligner les champs de formulaire");
    EXPECT_EQ(s().field_outlines, !outlines);
    frame();
    EXPECT_TRUE(popup_open());  // a check box leaves the menu open
    click_text("Sélectionner un champ");
    EXPECT_EQ(s().tool, Tool::Selection);
    frame();
    EXPECT_FALSE(popup_open());
    // Affichage shows the same flag.
    open_menu("Affichage");
    click_text("Contours des champs de formulaire");
    // The second switch, made from the other menu, brings back the starting value. With a flag of
    // its own, Affichage would leave this one inverted.
    EXPECT_EQ(s().field_outlines, outlines);
}

}  // namespace
