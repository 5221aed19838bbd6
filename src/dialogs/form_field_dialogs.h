#pragma once
// The bodies of the new-field dialog ("Nouveau champ de formulaire") and the fill dialog ("Remplir
// un champ de formulaire"). Each edits its draft, clears `keep` on "Annuler" and returns true on
// the frame its action button is clicked; the dispatcher then acts on the draft.

#include "dialogs/dialog.h"

namespace app {

// The grid of the new field's kind, name, default value, options, text size and required flag,
// a hint, then "Continuer" and "Annuler".
bool dialog_new_field(NewFieldDraft& draft, bool& keep);
// The grid alone; the rows shown follow the kind chosen in the same frame.
void new_field_grid(NewFieldDraft& draft);
// "Continuer" (true when clicked) and "Annuler".
bool new_field_dialog_buttons(bool& keep);

// The field's name and kind, its value (a list of its options, or a text field), then "Remplir"
// and "Annuler".
bool dialog_fill_field(FillFieldDraft& draft, bool& keep);
// "Remplir" (true when clicked) and "Annuler".
bool fill_field_dialog_buttons(bool& keep);

}  // namespace app
