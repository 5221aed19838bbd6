// The new-field and fill-field dialogs in real frames of the application.
#include "dialogs/form_field_dialogs.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "annotations/listing.h"
#include "controls/chrome_frames.h"
#include "pdf/file_io.h"
#include "support/form_fixtures.h"
#include "support/headless_gui.h"
#include "support/key_input.h"
#include "support/pdf_builder.h"
#include "support/window_probe.h"

namespace {

using app::Dialog;

class FormFieldDialogs : public test::ChromeFrames {
protected:
    // Moves the pointer to a corner, clear of the dialog, so that no widget is tinted by hovering;
    // two frames let the window measure itself before it is inspected.
    void show() {
        move(ImVec2(2, 890));
        frames(2);
    }
    bool shown(std::string_view text) { return !test::drawn_texts(text).empty(); }
};

TEST_F(FormFieldDialogs, RowsFollowTheKindAndHiddenValuesStay) {
    app::NewFieldDraft draft;
    draft.name = "champ1";
    // Drawing the check box rows must not overwrite this text: the draft is checked again after
    // the change of kind.
    draft.value = "tapé avant";
    draft.kind = pdf::FieldKind::CheckBox;
    s().open_dialog(Dialog(Dialog::NewField{draft}));
    show();
    EXPECT_TRUE(shown("Cochée"));
    EXPECT_FALSE(shown("Taille du texte"));
    EXPECT_FALSE(shown("Options"));

    // Changed straight in the draft, without using the combo; the rows follow on the next frames
    // because they are laid out from the draft's kind.
    s().dialog->get<Dialog::NewField>()->draft.kind = pdf::FieldKind::ComboBox;
    show();
    EXPECT_FALSE(shown("Cochée"));
    EXPECT_TRUE(shown("Taille du texte"));
    EXPECT_TRUE(shown("Options"));
    EXPECT_TRUE(shown("Option 1,"));  // the hint, as far as the field shows it
    EXPECT_EQ(s().dialog->get<Dialog::NewField>()->draft.value, "tapé avant");

    // "Continuer": the combo box without options is refused in the Erreur dialog.
    // The kind's combo arrow, then "Continuer" and "Annuler".
    const auto buttons = test::drawn_buttons("Nouveau champ de formulaire");
    ASSERT_EQ(buttons.size(), 3u);
    click(buttons[1].centre());
    ASSERT_TRUE(s().dialog && s().dialog->is<Dialog::Error>());
    EXPECT_EQ(s().dialog->get<Dialog::Error>()->message, "Ajoutez au moins une option.");
}

// The current value, Belgique, is not among the options: the dialog has to show it all the same
// and accept it without a new choice.
TEST_F(FormFieldDialogs, ComboValueOutsideTheOptionsIsWrittenBackUnchanged) {
    const auto path = dir_ / "liste.pdf";
    // Flag 131072, 2 to the power 17, makes a PDF choice field a combo box rather than a list box.
    ASSERT_TRUE(pdf::write_file_synced(
        path,
        test::PdfBuilder()
            .page(300, 300)
            .field("<< /Subtype /Widget /FT /Ch /Ff 131072 /T (pays) /Opt [(France) (Suisse)] /V (Belgique) "
                   "/DA (/Helv 10 Tf 0 g) /Rect [20 200 200 224] >>")
            .bytes(),
        std::nullopt));
    s().open_path(path);
    app::FillFieldDraft draft;
    draft.field_name = "pays";
    draft.type_name = "ComboBox";
    draft.options = {"France", "Suisse"};
    draft.value = "Belgique";
    s().open_dialog(Dialog(Dialog::FillField{draft}));
    show();
    EXPECT_TRUE(shown("Champ : pays  (Liste déroulante)"));
    EXPECT_TRUE(shown("Belgique"));
    const auto buttons = test::drawn_buttons("Remplir un champ de formulaire");
    ASSERT_EQ(buttons.size(), 3u);  // the combo's arrow, "Remplir", "Annuler"
    click(buttons[1].centre());
    EXPECT_FALSE(s().dialog);
    EXPECT_EQ(s().texts.status, "Champ de formulaire rempli.");
    // Confirming an untouched value still counts as a fill: one undo step is recorded.
    EXPECT_EQ(s().doc.undo_stack().size(), 1u);
}

}  // namespace

namespace {

// A multi-line text field is filled in a box of several lines: Entrée adds a line, Ctrl+Entrée
// fills the field and adds none.
TEST_F(FormFieldDialogs, MultiLineFieldTakesLinesAndFillsOnCtrlEnter) {
    const auto path = dir_ / "adresse.pdf";
    // Flag 4096, 2 to the power 12, marks a PDF text field as multi-line, which the listing below
    // must report.
    ASSERT_TRUE(pdf::write_file_synced(
        path,
        test::PdfBuilder()
            .page(300, 300)
            .field("<< /Subtype /Widget /FT /Tx /Ff 4096 /T (adresse) /V () /DA (/Helv 10 Tf 0 g) "
                   "/Rect [20 150 220 224] >>")
            .bytes(),
        std::nullopt));
    s().open_path(path);
    auto listed = annotations::annotations(s().doc, 0);
    ASSERT_TRUE(listed && listed->size() == 1 && (*listed)[0].form);
    EXPECT_TRUE((*listed)[0].form->multiline);
    // Builds the draft from the listed field, unlike the tests above, which write their drafts by
    // hand.
    s().form_field_click(0, (*listed)[0]);
    ASSERT_TRUE(s().dialog && s().dialog->is<Dialog::FillField>());
    show();
    const ImVec2 label = text("Valeur :");
    // Two line heights below the label falls inside the box; the click gives it the keyboard,
    // which the typed events need.
    click(ImVec2(label.x, label.y + ImGui::GetTextLineHeightWithSpacing() * 2));

    // One event per byte, so the text must be ASCII: an accented letter in UTF-8 would be split in
    // two.
    const auto typed = [](std::string_view text) {
        std::vector<platform::InputEvent> events;
        for (char c : text) events.push_back(platform::TextEvent{static_cast<char32_t>(c)});
        return events;
    };
    frame(typed("12 rue"));
    frame({test::press(platform::Key::Enter)});
    frame(typed("Lyon"));
    ASSERT_TRUE(s().dialog);
    EXPECT_EQ(s().dialog->get<Dialog::FillField>()->draft.value, "12 rue\nLyon");
    // Pressed and released within one frame, Ctrl too: the frame ends with no key held.
    frame({test::press(platform::Key::Enter, test::kCtrl), test::release(platform::Key::Enter, test::kCtrl)});
    frame();

    EXPECT_FALSE(s().dialog);
    EXPECT_EQ(s().texts.status, "Champ de formulaire rempli.");
    // Listed again because the first list was read before the fill; the value has no trailing line
    // break, so Ctrl+Enter confirmed without typing one.
    listed = annotations::annotations(s().doc, 0);
    ASSERT_TRUE(listed && listed->size() == 1 && (*listed)[0].form);
    EXPECT_EQ((*listed)[0].form->value, "12 rue\nLyon");
}

}  // namespace
