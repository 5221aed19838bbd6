#pragma once
// The print dialog "Imprimer": the printer and pages, the figures and the preview of one face in
// its first row, the layout and paper options in its second, then the buttons.

#include "dialogs/dialog.h"

namespace app {

class AppState;
struct Frame;

enum class PrintAction { None, Print, SavePdf, Cancel };

// Draws the body for one frame; changes only the payload and the print page picker's state.
PrintAction dialog_print(AppState& state, Frame& frame, Dialog::Print& print);

}  // namespace app
