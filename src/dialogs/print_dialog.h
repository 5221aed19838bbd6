#pragma once
// The print dialog "Imprimer": the printer and pages, the figures and the preview of one face in
// its first row, the layout and paper options in its second, then the buttons.

#include <optional>
#include <string>

#include "dialogs/dialog.h"
#include "dialogs/print_state.h"
#include "pdf/document.h"
#include "view/frame.h"

namespace app {

enum class PrintAction { None, Print, SavePdf, Cancel };

// What the user did in the print dialog in one frame.
struct PrintAnswer {
    PrintAction action = PrintAction::None;
    // "Sélection visuelle…": the page picker opens on this range text.
    std::optional<std::string> pick_pages;
};

// What the print dialog shows besides its payload: the document printed, its current page (what
// "Page en cours" prints) and the printing state (the printers found, a job being sent).
struct PrintDialogContext {
    const Document& doc;
    std::uint64_t current_page = 0;
    const PrintState& print_state;
};

// Draws the body for one frame; changes only the payload (its settings, face and preview, which is
// rendered again when what it shows changed), and asks for another frame when the settings changed.
PrintAnswer dialog_print(const PrintDialogContext& context, platform::FrameInput& input,
                         platform::WindowRequests& window, Dialog::Print& print);

}  // namespace app
