#pragma once
// The signature dialog ("Créer une signature"): a drawing pad for the pen strokes, an imported
// picture under them, and "Utiliser cette signature", which makes the result the remembered
// signature (signature.png) and the tool Signature active.

#include "dialogs/dialog.h"

namespace app {

enum class SignaturePadChoice { None, Clear, Import };
enum class SignatureDialogChoice { None, Use, Cancel };

// The drawing pad, 560 × 240 points: a drag appends a stroke and its points; the strokes are
// painted clipped to the pad.
void signature_pad(SignatureDraft& draft);
// The row "Effacer" / "Importer une image…".
SignaturePadChoice signature_pad_buttons();
// The row "Utiliser cette signature" / "Annuler".
SignatureDialogChoice signature_dialog_buttons();
// What the body asks of its caller in one frame: a picture to import under the strokes, or the
// draft made the signature (the dialog closes when that succeeds).
enum class SignatureRequest { None, ImportPicture, Use };
// The whole body; "Effacer" empties the draft and "Annuler" clears `keep` by themselves.
SignatureRequest dialog_create_signature(SignatureDraft& draft, bool& keep);

}  // namespace app
