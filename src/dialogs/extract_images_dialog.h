#pragma once
// The dialog "Extraire les images intégrées": where and which embedded images are written as PNG.

#include "dialogs/dialog.h"

namespace app {

class AppState;

// Draws the body; true when "Extraire" was clicked. "Parcourir…" asks `state` for a folder.
bool dialog_extract_images(ExtractImagesDraft& draft, AppState& state, bool& keep);

}  // namespace app
