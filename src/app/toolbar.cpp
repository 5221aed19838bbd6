/*
 * Draws the toolbar from a look read out of the state, then turns the clicks it reports into
 * operations on that state. toolbar_look fills in what the bar shows, the drawing call returns a
 * ToolbarOutcome, and only then does apply_toolbar change the AppState, so no click takes effect
 * halfway through the drawing. Tool changes go through AppState::set_tool, which also ends an
 * inline edit when the tool differs.
 */
#include "app/toolbar.h"

#include <string>

#include "app/app_state.h"
#include "app/dialog_dispatcher.h"
#include "controls/bar_menus.h"
#include "controls/toolbar.h"
#include "platform/input.h"

namespace app {

namespace {

ToolbarLook toolbar_look(const AppState& state, const Frame& frame) {
    return ToolbarLook{
        .dark = state.config.dark_theme,
        .pixels_per_point = frame.input.pixels_per_point,
        .can_undo = !state.doc.undo_stack().empty(),
        .can_redo = !state.doc.redo_stack().empty(),
        .search_available = kSidePanelsDrawn,
        .tool = state.tools.tool,
        .selection_filter = state.tools.selection_filter,
        .layer_move = state.editing.layer_move,
        .element_selected = state.has_element_selection(),
        .stamp_dialog_available = has_dialog_body<Dialog::Stamp>(),
        .signature_dialog_available = has_dialog_body<Dialog::Signature>(),
    };
}

// Another filter drops what the previous one had selected.
void choose_filter(AppState& state, SelectionFilter picked) {
    // Compared before the assignment below, so that picking the active filter again keeps the
    // selection.
    if (picked != state.tools.selection_filter) {
        state.view.selected_annotation.reset();
        state.work.selected_image.reset();
        state.work.selected_text_block.reset();
        state.work.object_selection.reset();
    }
    state.tools.selection_filter = picked;
    // set_tool sets a status text of its own, so the filter's message has to come after it.
    state.set_tool(Tool::Selection);
    state.set_status_string("Sélection : " + std::string(selection_filter_label(picked)) + ".");
}

void run_toolbar_command(AppState& state, ToolbarCommand command) {
    switch (command) {
        case ToolbarCommand::Print: state.cmd_print(); break;
        case ToolbarCommand::Open: state.cmd_open(); break;
        case ToolbarCommand::Save: state.cmd_save(); break;
        case ToolbarCommand::Undo: state.cmd_undo(); break;
        case ToolbarCommand::Redo: state.cmd_redo(); break;
        // Raises a request flag only; no search runs during this call.
        case ToolbarCommand::Search: state.search.request = true; break;
        case ToolbarCommand::RotateLeft: state.rotate_page(-90); break;
        case ToolbarCommand::RotateRight: state.rotate_page(+90); break;
        case ToolbarCommand::NewStamp: state.open_stamp_dialog(); break;
        case ToolbarCommand::NewSignature: state.open_dialog(Dialog(Dialog::Signature{})); break;
    }
}

// In the order the bar draws its parts: a tool chosen comes before its right-click menu's entry.
void apply_toolbar(AppState& state, const ToolbarOutcome& outcome) {
    // The parts are tested independently, so one outcome may carry several. With both a filter and
    // a tool, choose_filter first activates Selection, then set_tool switches to the tool picked
    // if it is available.
    if (outcome.layer_move) {
        state.editing.layer_move = *outcome.layer_move;
        state.change_layer(*outcome.layer_move);
    }
    if (outcome.filter) choose_filter(state, *outcome.filter);
    if (outcome.tool) state.set_tool(*outcome.tool);
    if (outcome.command) run_toolbar_command(state, *outcome.command);
}

}  // namespace

void toolbar(AppState& state, Frame& frame) {
    // Three arguments select the controls' overload, so this is no recursion.
    const ToolbarOutcome outcome = toolbar(toolbar_look(state, frame), state.icons, state.tools.tool_colour);
    apply_toolbar(state, outcome);
}

}  // namespace app
