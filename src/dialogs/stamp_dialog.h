#pragma once
// The stamp dialog ("Insérer un tampon"): the label, colour and size of the stamp that the tool
// Tampon then places at each click or drag. "Utiliser" asks the caller to prepare it.

#include "dialogs/dialog.h"

namespace app {

enum class StampDialogChoice { None, Use, Cancel };

// The grid "Modèle" / "Texte" / "Couleur" / "Taille" editing the draft.
void stamp_grid(StampDraft& draft);
// The row "Utiliser" / "Annuler".
StampDialogChoice stamp_dialog_buttons();
// The whole body; true when "Utiliser" was pressed ("Annuler" clears `keep`). The caller closes
// the dialog only once the stamp is prepared: a blank label keeps it open.
bool dialog_insert_stamp(StampDraft& draft, bool& keep);

}  // namespace app
