#pragma once
// The compress dialog "Compresser le PDF": three strengths, then "Compresser" or "Annuler".

#include "dialogs/dialog.h"

namespace app {

// Draws the body; true when "Compresser" was clicked (the caller compresses and closes).
// "Annuler" clears `keep`.
bool dialog_compress(CompressPreset& preset, bool& keep);

}  // namespace app
