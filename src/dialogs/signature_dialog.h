#pragma once
// The signature dialog ("Créer une signature"): a drawing pad for the pen strokes, an imported
// picture under them, and "Utiliser cette signature", which makes the result the remembered
// signature (signature.png) and the tool Signature active.

#include "dialogs/dialog.h"

namespace app {

class AppState;

enum class SignaturePadChoice { None, Clear, Import };
enum class SignatureDialogChoice { None, Use, Cancel };

// The drawing pad, 560 × 240 points: a drag appends a stroke and its points; the strokes are
// painted clipped to the pad.
void signature_pad(SignatureDraft& draft);
// The row "Effacer" / "Importer une image…".
SignaturePadChoice signature_pad_buttons();
// The row "Utiliser cette signature" / "Annuler".
SignatureDialogChoice signature_dialog_buttons();
// The whole body; the choices are applied through AppState::import_signature_picture and
// AppState::use_signature.
void dialog_create_signature(AppState& state, SignatureDraft& draft, bool& keep);

}  // namespace app
