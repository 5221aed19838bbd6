// The Commenter and Formulaire menus, clicked in whole frames of a real AppState.
#include <gtest/gtest.h>

#include "controls/chrome_frames.h"

namespace {

using app::Tool;

class AnnotationMenus : public test::ChromeFrames {};

TEST_F(AnnotationMenus, CommenterChoosesTheAnnotationTools) {
    const struct {
        const char* entry;
        Tool tool;
    } cases[] = {{"Surligner", Tool::Highlight}, {"Encre", Tool::Ink}, {"Rectangle", Tool::Rectangle},
                 {"Ellipse", Tool::Ellipse},     {"Ligne", Tool::Line}, {"Flèche", Tool::Arrow}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        open_menu("Commenter");
        click_text(c.entry);
        EXPECT_EQ(s().tools.tool, c.tool);
        // The status repeats the menu's own wording, so renaming an entry or a tool on one side
        // only fails here.
        EXPECT_EQ(s().texts.status, "Outil : " + std::string(c.entry));
        // One more frame is drawn before asking whether the menu has closed after the click.
        frame();
        EXPECT_FALSE(popup_open());
    }
    // Encre comes before Rectangle, although it follows Flèche in the tool table.
    open_menu("Commenter");
    // y grows downwards, so the smaller value is the higher entry.
    EXPECT_LT(text("Encre").y, text("Rectangle").y);
    EXPECT_LT(text("Flèche").y, text("Tampon").y);
}

TEST_F(AnnotationMenus, DeletingWaitsForASelectionAndFlatteningFormsSaysWhenThereIsNone) {
    open_menu("Commenter");
    click_text("Supprimer la sélection");
    EXPECT_TRUE(popup_open());  // nothing selected: disabled
    frame();
    // Counted before the click: flattening a document without fields must not leave an empty undo
    // step.
    const std::size_t steps = s().doc.undo_stack().size();
    open_menu("Formulaire");
    click_text("Aplatir les formulaires");
    EXPECT_EQ(s().texts.status, "Aucun champ à aplatir.");
    EXPECT_EQ(s().doc.undo_stack().size(), steps);
    frame();
    EXPECT_FALSE(popup_open());
}

TEST_F(AnnotationMenus, NewStampChoosesTheToolAloneAndOpensTheDialog) {
    s().set_tool(Tool::Ink);
    s().set_status("avant");
    ASSERT_TRUE(s().prepare_stamp(app::StampDraft{"PAYÉ", 30, {0, 0, 0}}));
    // Set again after the preparation, so that the Stamp tool and the untouched status found below
    // can only come from the menu entry.
    s().set_tool(Tool::Ink);
    s().set_status("avant");
    open_menu("Commenter");
    click_text("Nouveau tampon…");
    EXPECT_EQ(s().tools.tool, Tool::Stamp);
    // Unlike the tools in the first test, this entry writes no "Outil : …" message.
    EXPECT_EQ(s().texts.status, "avant");
    ASSERT_TRUE(s().dialog && s().dialog->is<app::Dialog::Stamp>());
    EXPECT_EQ(s().dialog->get<app::Dialog::Stamp>()->draft.text, "PAYÉ");  // even with a stamp prepared
}

TEST_F(AnnotationMenus, FormulaireSelectsAFieldAndSharesTheOutlineFlag) {
    s().set_tool(Tool::Ink);
    // The starting value is remembered, not assumed. One click in Formulaire must turn it over and
    // one in Affichage must bring it back, which works only if both entries change the same flag.
    const bool outlines = s().tools.field_outlines;
    open_menu("Formulaire");
    EXPECT_TRUE(shows("Cliquez sur un champ avec l'outil Sélection pour le remplir."));
    click_text("Surligner les champs de formulaire");
    EXPECT_EQ(s().tools.field_outlines, !outlines);
    frame();
    EXPECT_TRUE(popup_open());  // a check box leaves the menu open
    click_text("Sélectionner un champ");
    EXPECT_EQ(s().tools.tool, Tool::Selection);
    frame();
    EXPECT_FALSE(popup_open());
    // Affichage shows the same flag.
    open_menu("Affichage");
    click_text("Contours des champs de formulaire");
    EXPECT_EQ(s().tools.field_outlines, outlines);
}

}  // namespace
