// The keyboard step of a frame without a modal dialog. Which keys are read depends on the
// situation, so that each press acts once:
//
//   situation                 clipboard events   full-screen keys   arrow keys (nudge)   shortcut
//   full screen, no focus     yes                yes                no                   when no full-screen key acted
//   full screen, text focus   no                 no                 no                   yes
//   normal view, text focus   no                 no                 no new presses       yes
//   normal view, no focus     yes                no                 yes                  yes
//
// An inline paragraph edit reads only Échap (and the clipboard events without text focus).
#include "app/app_state.h"

#include "view/input_queries.h"
#include "controls/shortcuts.h"
#include "platform/input.h"
#include "platform/window_requests.h"

namespace app {

namespace {

// The copy, cut and paste shortcuts outside text fields: the text selection, else the selected
// elements.
void handle_clipboard_events(AppState& state, Frame& frame) {
    const ClipboardEvents events = input_clipboard_events(frame.input);
    if (events.copy) {
        if (!state.copy_text_selection(frame)) {
            if (state.collect_selection().elements.empty()) {
                state.set_status("Aucun texte sélectionné (outil Texte, T).");
            } else {
                state.copy_elements(frame, false);
            }
        }
    }
    if (events.cut && !state.collect_selection().elements.empty()) state.copy_elements(frame, true);
    if (events.paste_marker) state.paste_elements(events.shift, state.editing.last_pointer_on_page);
}

// The full-screen keys; true when one acted.
bool read_slideshow_keys(AppState& state, const platform::FrameInput& input, const AppState::CommandRunner& run) {
    const SlideshowKeys keys = input_slideshow_keys(input);
    if (!keys.any()) return false;
    // One key acts per frame, Échap and F11 first. The others do what the commands of the same
    // name do, so they go the same way.
    CommandId command;
    if (keys.leave || keys.fullscreen_key) {
        command = "fullscreen";
    } else if (keys.next) {
        command = "next_page";
    } else if (keys.previous) {
        command = "prev_page";
    } else if (keys.first) {
        command = "first_page";
    } else if (keys.last) {
        command = "last_page";
    } else if (keys.zoom_in) {
        command = "zoom_in";
    } else if (keys.zoom_out) {
        command = "zoom_out";
    } else if (keys.fit) {
        command = "fit_page";
    } else {
        state.display.laser = !state.display.laser;
        return true;
    }
    if (run) run(command);
    return true;
}

}  // namespace

// The keyboard of a frame without a modal dialog, in this order: the clipboard events (only
// without text focus), Échap of an inline paragraph edit (which ends the step), then in full
// screen the full-screen keys (a frame in which one acts reads no shortcut), outside it the
// arrow keys of the nudge, then the shortcuts: their commands join `pending.commands`, whose
// oldest goes to `run` (one a frame; a further frame is asked for while any is left).
void AppState::read_keys(Frame& frame, const CommandRunner& run) {
    platform::FrameInput& input = frame.input;
    if (!input.text_focus) handle_clipboard_events(*this, frame);
    if (work.paragraph_edit) {
        // Échap in a number field of the format bar leaves the field, not the edit.
        if (!input.number_typing && input_escape_pressed(input)) {
            work.paragraph_edit.reset();
            set_status("Édition annulée.");
        }
        return;
    }
    if (display.fullscreen) {
        if (!input.text_focus && read_slideshow_keys(*this, input, run)) return;
    } else {
        read_nudge_keys(input);
    }
    // Full-screen presses the slideshow did not act on (Ctrl+PgDn, a tool letter) reach the
    // shortcuts; the commands themselves ignore tool letters in full screen.
    for (CommandId command : read_shortcut_commands(input, input.text_focus)) pending.commands.push_back(command);
    if (pending.commands.empty()) return;
    const CommandId command = pending.commands.front();
    pending.commands.pop_front();
    if (run) run(command);
    if (!pending.commands.empty()) frame.window.repaint();
}

}  // namespace app
