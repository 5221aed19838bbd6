/*
 * Pins the place of dialog kinds in the variant and the titles they show. Each row of the table
 * builds a dialog and compares its tag and title; a kind can appear twice when its content changes
 * the title, as a formula being edited does.
 */
#include "dialogs/dialog.h"

#include <gtest/gtest.h>

namespace {

using app::Dialog;

TEST(Dialog, KindsInTagOrderWithTheirTitles) {
    struct Case {
        Dialog dialog;
        std::size_t tag;
        std::string title;
    };
    app::FormulaDraft editing;
    editing.editing = 3;
    const Case cases[] = {
        {Dialog::Print{}, 0, "Imprimer"},
        {Dialog::Formula{}, 5, "Formule LaTeX"},
        {Dialog::Formula{std::move(editing)}, 5, "Modifier la formule"},
        {Dialog::ExtractPages{}, 10, "Extraire des pages"},
        {Dialog::Error{"Rotation impossible : x"}, 17, "Erreur"},
        {Dialog::About{}, 18, "À propos de PDF-Zoxa"},
        {Dialog::QuitConfirm{}, 20, "Modifications non enregistrées"},
        {Dialog::CloseTabConfirm{2}, 21, "Modifications non enregistrées"},
        {Dialog::SignedSaveConfirm{}, 22, "Document signé"},
        {Dialog::SaveElsewhereConfirm{true, "", false}, 23, "Fichier en lecture seule"},
        {Dialog::SaveElsewhereConfirm{false, "", false}, 23, "Document réparé"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.dialog.tag(), c.tag);
        EXPECT_EQ(c.dialog.title("PDF-Zoxa"), c.title);
    }
    // Adding or removing a kind changes this count; one inserted before the end also shifts the
    // tags of those after it.
    EXPECT_EQ(std::variant_size_v<Dialog::Kind>, 24u);
    const Dialog stamp{Dialog::Stamp{}};
    ASSERT_TRUE(stamp.get<Dialog::Stamp>());
    EXPECT_EQ(stamp.get<Dialog::Stamp>()->draft.text, "APPROUVÉ");
}

}  // namespace
