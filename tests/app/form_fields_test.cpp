// The application's form-field operations: the new-field dialog's proposal and checks, a click on
// each kind of field, filling and flattening with their status lines and errors.
#include <gtest/gtest.h>

#include "annotations/listing.h"
#include "pdf/file_io.h"
#include "support/app_state_fixture.h"
#include "support/form_fixtures.h"

namespace {

using app::Dialog;

// Fixture for tests that drive the state through s(). A test opens its PDF with open_form first,
// then reads the effects back from the status line, the dialog, the undo stack or a fresh
// widget().
class FormFields : public test::StateTest {
protected:
    // Returns void because the ASSERT_ macros leave the function with a plain return. The last
    // check makes sure that opening the file left no dialog, so a dialog seen later comes from the
    // operation under test.
    void open_form(const pdf::Bytes& bytes = test::hand_written_form()) {
        const auto path = dir_ / "formulaire.pdf";
        ASSERT_TRUE(pdf::write_file_synced(path, bytes, std::nullopt));
        s().open_path(path);
        ASSERT_FALSE(s().dialog);
    }
    // Lists page 0 again on every call, so the value shows the document as it is now. A copy kept
    // from before a click would still hold the old checked state.
    pdf::AnnotationInfo widget(std::size_t index) { return annotations::annotations(s().doc, 0)->at(index); }
};

// With champ1 and champ3 taken, the proposal fills the gap at champ2; counting the fields would
// give champ3 and going past the highest number would give champ4.
TEST_F(FormFields, NewFieldDialogProposesTheFirstFreeName) {
    open_form(test::PdfBuilder()
                  .page(300, 300)
                  .field("<< /Subtype /Widget /FT /Tx /T (champ1) /Rect [0 0 50 20] >>")
                  .field("<< /Subtype /Widget /FT /Tx /T (champ3) /Rect [0 30 50 50] >>")
                  .bytes());
    s().open_field_dialog();
    ASSERT_TRUE(s().dialog && s().dialog->is<Dialog::NewField>());
    const app::NewFieldDraft& draft = s().dialog->get<Dialog::NewField>()->draft;
    EXPECT_EQ(draft.name, "champ2");
    EXPECT_EQ(draft.font_size, 10.0f);
    EXPECT_EQ(draft.kind, pdf::FieldKind::Text);
}

TEST_F(FormFields, NewFieldChecks) {
    open_form();
    // The name is judged after trimming, so three spaces count as empty. The comparison is
    // case-sensitive: "accord" is taken while "Accord" is free. The list " , ," leaves no option
    // once its blank entries are dropped.
    const struct Case {
        const char* name;
        pdf::FieldKind kind;
        const char* options;
        const char* error;  // "" when the tool is prepared
    } cases[] = {
        {"   ", pdf::FieldKind::Text, "", "Le nom du champ est vide."},
        {"accord", pdf::FieldKind::Text, "", "Un champ porte déjà ce nom."},
        {"liste", pdf::FieldKind::ListBox, " , ,", "Ajoutez au moins une option."},
        {"Accord", pdf::FieldKind::CheckBox, "", ""},
        {" pays ", pdf::FieldKind::ComboBox, "France, , Suisse ,", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both are cleared so that a case cannot pass or fail on the error or the draft left by
        // the one before.
        s().dialog.reset();
        s().tools.field_draft.reset();
        app::NewFieldDraft draft;
        draft.name = c.name;
        draft.kind = c.kind;
        draft.options = c.options;
        draft.checked = true;
        s().prepare_form_field(draft);
        EXPECT_EQ(error_shown(), c.error);
        // A refused draft must not arm the tool: the draft is stored exactly when no error is
        // expected.
        EXPECT_EQ(s().tools.field_draft.has_value(), *c.error == '\0');
    }
    // The draft still held is that of the last case: " pays " has lost its outer spaces, and
    // "France, , Suisse ," has become two options, without the blank and the trailing entry.
    ASSERT_TRUE(s().tools.field_draft);
    EXPECT_EQ(s().tools.field_draft->name, "pays");
    EXPECT_EQ(s().tools.field_draft->options, (std::vector<std::string>{"France", "Suisse"}));
    EXPECT_EQ(s().texts.status, "Glissez un rectangle sur la page pour placer le champ.");
}

TEST_F(FormFields, ClicksOnEachKind) {
    open_form();
    // Check box on /On: unticked, then ticked again.
    s().form_field_click(0, widget(2));
    EXPECT_EQ(s().texts.status, "Case à cocher mise à jour.");
    EXPECT_FALSE(widget(2).form->checked);
    s().form_field_click(0, widget(2));
    EXPECT_TRUE(widget(2).form->checked);
    // Radio: the second button is selected.
    s().form_field_click(0, widget(4));
    EXPECT_EQ(s().texts.status, "Bouton radio sélectionné.");
    EXPECT_TRUE(widget(4).form->checked);
    EXPECT_FALSE(widget(3).form->checked);
    // Two clicks on the check box and one on the radio button make one undo step each. Clearing
    // the other button of the group belongs to the same step.
    EXPECT_EQ(s().doc.undo_stack().size(), 3u);
    // Read-only: selected, nothing changes.
    s().form_field_click(0, widget(8));
    EXPECT_EQ(s().texts.status, "Champ « fige » en lecture seule.");
    EXPECT_EQ(s().doc.undo_stack().size(), 3u);
    // Text: the fill dialog opens on the field.
    s().form_field_click(0, widget(0));
    ASSERT_TRUE(s().dialog && s().dialog->is<Dialog::FillField>());
    const app::FillFieldDraft& draft = s().dialog->get<Dialog::FillField>()->draft;
    EXPECT_EQ(draft.field_name, "client.nom");
    EXPECT_EQ(draft.type_name, "Text");
    EXPECT_EQ(draft.value, "Ancien");
}

// The properties panel follows the field last clicked: a box or a radio button toggled on the
// page becomes the selection in place of the field selected before.
TEST_F(FormFields, ToggledFieldBecomesTheSelection) {
    open_form();
    for (std::size_t index : {2u, 4u}) {
        SCOPED_TRACE(index);
        // Starting each round from widget 0 proves that the click moved the selection, and that it
        // was not left there by the round before.
        s().select_annotation(0, widget(0));
        s().form_field_click(0, widget(index));
        ASSERT_TRUE(s().view.selected_annotation);
        EXPECT_EQ(s().view.selected_annotation->index, index);
        const auto shown = s().selected_annotation();
        ASSERT_TRUE(shown && shown->form);
        EXPECT_EQ(shown->form->checked, widget(index).form->checked);
    }
}

TEST_F(FormFields, FillAndFlattenWordTheirOutcome) {
    open_form();
    app::FillFieldDraft draft;
    draft.field_name = "client.nom";
    draft.value = "Zoé";
    s().fill_form_field(draft);
    EXPECT_EQ(s().texts.status, "Champ de formulaire rempli.");
    // An unknown name is reported in the error dialog, where the successful fill used the status
    // line.
    draft.field_name = "inconnu";
    s().fill_form_field(draft);
    EXPECT_EQ(error_shown(), "Remplissage impossible : Champ « inconnu » introuvable dans le PDF.");
    s().dialog.reset();

    s().flatten_form_fields();
    EXPECT_EQ(s().texts.status, "7 champ(s) aplati(s).");
    s().flatten_form_fields();
    EXPECT_EQ(s().texts.status, "Aucun champ à aplatir.");
    // The two steps are the successful fill and the first flattening. The failed fill and the
    // flattening that found nothing add none.
    EXPECT_EQ(s().doc.undo_stack().size(), 2u);
}

TEST_F(FormFields, PlacingTwiceGivesNumberedNamesAndSmallZonesTheDefaultBox) {
    open_form(test::PdfBuilder().page(595, 842).bytes());
    // Without a prepared field the tool opens the dialog and places nothing.
    s().place_form_field(0, {100, 700}, std::nullopt);
    ASSERT_TRUE(s().dialog && s().dialog->is<Dialog::NewField>());
    s().dialog.reset();

    app::NewFieldDraft draft;
    draft.name = "champ1";
    s().prepare_form_field(draft);
    ASSERT_EQ(s().tools.tool, app::Tool::Field);
    // The zone is 50 high but just 7 wide, so it gives way to a default box of 160 by 24 hanging
    // from the point (100, 700): x 100 to 260, y 676 to 700.
    s().place_form_field(0, {100, 700}, pdf::Rect{100, 650, 107, 700});
    EXPECT_EQ(s().texts.status, "Champ « champ1 » ajouté.");
    // A zone of 8 by 8 is kept as drawn. The draft is still champ1, which now exists, so the
    // number 2 is appended and gives champ12.
    s().place_form_field(0, {300, 500}, pdf::Rect{300, 492, 308, 500});
    EXPECT_EQ(s().texts.status, "Champ « champ12 » ajouté.");
    auto listed = annotations::annotations(s().doc, 0);
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_EQ(listed->at(0).rect, (pdf::Rect{100, 676, 260, 700}));
    EXPECT_EQ(listed->at(1).rect, (pdf::Rect{300, 492, 308, 500}));
    EXPECT_EQ(s().view.selected_annotation, (app::AnnotationRef{0, 1}));
    // Numbering leaves the prepared draft alone, so a further placement starts again from the same
    // base name.
    EXPECT_EQ(s().tools.field_draft->name, "champ1");
}

}  // namespace
