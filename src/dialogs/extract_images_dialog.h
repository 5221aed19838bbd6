#pragma once
// The dialog "Extraire les images intégrées": where and which embedded images are written as PNG.

#include "dialogs/dialog.h"

namespace app {

// What the body asks of its caller in one frame: a folder chosen with the system's chooser
// ("Parcourir…"), or the extraction ("Extraire").
enum class ExtractImagesRequest { None, ChooseFolder, Extract };

// Draws the body ("Annuler" clears `keep`).
ExtractImagesRequest dialog_extract_images(ExtractImagesDraft& draft, bool& keep);

}  // namespace app
