#pragma once
// The print dialog "Imprimer": the printer and pages, the figures and the preview of one face in
// its first row, the layout and paper options in its second, then the buttons.

#include <optional>
#include <string>

#include "dialogs/dialog.h"

namespace app {

class AppState;
struct Frame;

enum class PrintAction { None, Print, SavePdf, Cancel };

// What the user did in the print dialog in one frame.
struct PrintAnswer {
    PrintAction action = PrintAction::None;
    // "Sélection visuelle…": the page picker opens on this range text.
    std::optional<std::string> pick_pages;
};

// Draws the body for one frame; changes only the payload (its settings, face and preview).
PrintAnswer dialog_print(const AppState& state, Frame& frame, Dialog::Print& print);

}  // namespace app
