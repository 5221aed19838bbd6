#pragma once
// The toolbar under the menu bar: files, history, search and page rotation, the editing tools in
// their five groups with the stacking-order and selection-filter drop-downs, and the colour of the
// active tool. It draws from what it is handed and reports the user's clicks; the only value it
// changes is the tool colour being picked.

#include <optional>

#include "controls/icons.h"
#include "objects/layers.h"
#include "pdf/colour.h"
#include "view/selection_filter.h"
#include "view/tools.h"

namespace app {

// What the toolbar shows.
struct ToolbarLook {
    bool dark = false;
    float pixels_per_point = 1.0f;
    bool can_undo = false;
    bool can_redo = false;
    bool search_available = false;
    Tool tool;
    SelectionFilter selection_filter = SelectionFilter::TextAndAnnotations;
    pdf::LayerMove layer_move{};  // the stacking-order move the button repeats
    bool element_selected = false;  // the stacking-order moves have something to move
    bool stamp_dialog_available = false;
    bool signature_dialog_available = false;
};

// The toolbar's buttons that run an operation.
enum class ToolbarCommand : std::uint8_t {
    Print, Open, Save, Undo, Redo, Search, RotateLeft, RotateRight,
    NewStamp,      // "Nouveau tampon…" of the stamp tool's right-click menu
    NewSignature,  // "Nouvelle signature…" of the signature tool's right-click menu
};

// What the user did on the toolbar in one frame.
struct ToolbarOutcome {
    std::optional<ToolbarCommand> command;
    std::optional<pdf::LayerMove> layer_move;  // apply it and make it the button's move
    std::optional<SelectionFilter> filter;     // chosen in the Sélection drop-down
    std::optional<Tool> tool;                  // a tool button chosen
};

// Draws the toolbar in the current window's row; `tool_colour` is the colour the picker edits.
ToolbarOutcome toolbar(const ToolbarLook& look, Icons& icons, pdf::Rgba& tool_colour);

}  // namespace app
