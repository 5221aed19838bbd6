// Choosing the active tool.
#include "app/app_state.h"

namespace app {

// Makes a tool active with its colour and announces it; a placing tool without its material
// opens the dialog that prepares it.
void AppState::set_tool(Tool next) {
    if (!Tool::available(next)) return;
    const Tool tool_before = tools.tool;
    if (next != tools.tool) {
        // What belonged to the old tool ends; an unapplied inline edit is lost.
        if (next != Tool::Selection) view.selected_annotation.reset();
        work.selected_image.reset();
        work.selected_text_block.reset();
        work.object_selection.reset();
        tools.tool = next;
    }
    // An unapplied inline edit is lost: the status line says so.
    const bool edit_ended = work.paragraph_edit.has_value() && next != tool_before;
    if (edit_ended) work.paragraph_edit.reset();
    // Also for the active tool: choosing it again resets a colour the user changed.
    if (auto colour = Tool::default_colour(next)) tools.tool_colour = *colour;
    set_status_string("Outil : " + std::string(Tool::label(next)) + (edit_ended ? " — édition annulée." : ""));

    // A placing tool without its material prepares it first.
    if (next == Tool::Stamp && !tools.stamp_draft) open_stamp_dialog();
    if (next == Tool::Signature && !tools.saved_signature) open_dialog(Dialog(Dialog::Signature{}));
    if (next == Tool::Field && !tools.field_draft) open_field_dialog();
}

// Opens the stamp dialog on the prepared stamp, or on the default one.
void AppState::open_stamp_dialog() { open_dialog(Dialog(Dialog::Stamp{tools.stamp_draft.value_or(StampDraft{})})); }

}  // namespace app
