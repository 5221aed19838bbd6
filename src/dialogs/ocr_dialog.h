#pragma once
// The OCR dialog "Reconnaissance de texte (OCR)" and the progress window of a running job.

#include <cstddef>
#include <vector>

#include "dialogs/dialog.h"
#include "pdf/app_error.h"

namespace app {

// Draws the body; true when "Lancer l'OCR" was clicked. `pages` is the list the dialog's choice
// names (or the reason it names none).
bool dialog_ocr(OcrDraft& draft, const pdf::Result<std::vector<std::size_t>>& pages, bool& keep);

}  // namespace app
