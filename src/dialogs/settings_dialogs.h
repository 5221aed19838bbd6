#pragma once
// The document settings dialogs: "Préférences", "Propriétés du document" and "Recadrer la page".
// Each body edits its working copy only; the caller applies it when the body says so.

#include "dialogs/dialog.h"

namespace platform {
class FrameInput;
}

namespace app {

// True when "Enregistrer" was clicked. "Annuler" clears `keep`.
bool dialog_preferences(Preferences& working, platform::FrameInput& input, bool& keep);
// True when "Enregistrer" was clicked.
bool dialog_document_properties(pdf::DocumentInfo& info, bool& keep);
// True when "Recadrer" was clicked.
bool dialog_crop_page(CropDraft& draft, bool& keep);

}  // namespace app
