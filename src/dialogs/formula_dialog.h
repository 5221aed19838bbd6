#pragma once
// The formula dialog ("Formule LaTeX", "Modifier la formule"): the LaTeX text, its size and a live
// preview typeset in the background, so that typing never waits for pdflatex. The newest text
// wins: a change while a preview is being typeset drops (and kills) the older run. "Insérer" or
// "Modifier" is enabled only once the text as it stands now has typeset, and the insertion reuses
// that result.

#include <string>

#include "dialogs/dialog.h"
#include "view/frame.h"
#include "inserts/formula_typesetter.h"

namespace app {

// The preview's key: the text, the size and the colour, each change giving another key.
std::string formula_preview_key(const FormulaDraft& draft);

// One frame of the preview: starts typesetting when the key changed (an empty text shows neither
// image nor message), collects a finished run, and asks for frames while one runs. No toolkit
// call; a texture is made only when `make_texture` is set (tests run without OpenGL).
void update_formula_preview(FormulaDraft& draft, const formula::TypesetterOptions& options,
                            platform::WindowRequests& window, bool make_texture = true);

// Whether the text as it stands has typeset without error: the confirming button's state.
bool formula_ready(const FormulaDraft& draft);

// The body; true when the user confirmed ("Insérer"/"Modifier", or Ctrl+Entrée while it is
// enabled). "Annuler" clears `keep`.
bool dialog_formula(FormulaDraft& draft, const formula::TypesetterOptions& options, platform::FrameInput& input,
                    platform::WindowRequests& window, bool& keep);

}  // namespace app
