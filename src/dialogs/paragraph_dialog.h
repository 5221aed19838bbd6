#pragma once
// The body of "Éditer le paragraphe": the text format bar over a rich-text field of the paragraph,
// drawn with the toolkit's own fonts, and the buttons "Appliquer" and "Annuler".

#include "dialogs/dialog.h"
#include "view/frame.h"

namespace app {

// One frame of the body; true when "Appliquer" was clicked. "Annuler" clears `keep`.
bool dialog_paragraph(ParagraphDraft& draft, platform::FrameInput& input, platform::WindowRequests& window,
                      bool& keep);

}  // namespace app
