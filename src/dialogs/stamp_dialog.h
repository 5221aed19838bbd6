#pragma once
// The stamp dialog ("Insérer un tampon"): the label, colour and size of the stamp that the tool
// Tampon then places at each click or drag. "Utiliser" prepares it through
// AppState::prepare_stamp.

#include "dialogs/dialog.h"

namespace app {

class AppState;

enum class StampDialogChoice { None, Use, Cancel };

// The grid "Modèle" / "Texte" / "Couleur" / "Taille" editing the draft.
void stamp_grid(StampDraft& draft);
// The row "Utiliser" / "Annuler".
StampDialogChoice stamp_dialog_buttons();
// The whole body; "Utiliser" with a blank label keeps the dialog open.
void dialog_insert_stamp(AppState& state, StampDraft& draft, bool& keep);

}  // namespace app
