#pragma once
// The bodies of the new-field dialog ("Nouveau champ de formulaire") and the fill dialog ("Remplir
// un champ de formulaire"). Each edits its draft, clears `keep` on "Annuler" and returns true on
// the frame its action button is clicked; the dispatcher then acts on the draft.

#include "dialogs/dialog.h"

namespace platform {
class FrameInput;
}

namespace app {

// The grid of the new field's kind, name, default value, options, text size and required flag,
// a hint, then "Continuer" and "Annuler".
bool dialog_new_field(NewFieldDraft& draft, bool& keep);
// The grid alone; the rows shown follow the kind chosen in the same frame.
void new_field_grid(NewFieldDraft& draft);
// "Continuer" (true when clicked) and "Annuler".
bool new_field_dialog_buttons(bool& keep);

// The field's name and kind, its value (a list of its options, a text field, or for a multi-line
// text field a box where Entrée adds a line and Ctrl+Entrée, taken out of `input`, fills), then
// "Remplir" and "Annuler".
bool dialog_fill_field(FillFieldDraft& draft, platform::FrameInput& input, bool& keep);
// "Remplir" (true when clicked; `fill_hover`, when given, is its hover text) and "Annuler".
bool fill_field_dialog_buttons(bool& keep, const char* fill_hover = nullptr);

}  // namespace app
