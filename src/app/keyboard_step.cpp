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

#include "controls/input_queries.h"
#include "controls/shortcuts.h"
#include "platform/input.h"
#include "platform/window_requests.h"

namespace app {

void AppState::read_keys(Frame& frame, const CommandRunner& run) {
    platform::FrameInput& input = frame.input;
    if (!input.text_focus) handle_clipboard_events(frame);
    if (paragraph_edit) {
        if (input_escape_pressed(input)) {
            paragraph_edit.reset();
            set_status("Édition annulée.");
        }
        return;
    }
    if (fullscreen) {
        if (!input.text_focus && read_slideshow_keys(input, run)) return;
    } else {
        read_nudge_keys(input);
    }
    // Full-screen presses the slideshow did not act on (Ctrl+PgDn, a tool letter) reach the
    // shortcuts; the commands themselves ignore tool letters in full screen.
    for (CommandId command : read_shortcut_commands(input, input.text_focus)) queued_commands.push_back(command);
    if (queued_commands.empty()) return;
    const CommandId command = queued_commands.front();
    queued_commands.pop_front();
    if (run) run(command);
    if (!queued_commands.empty()) frame.window.repaint();
}

void AppState::handle_clipboard_events(Frame& frame) {
    const ClipboardEvents events = input_clipboard_events(frame.input);
    if (events.copy) {
        if (!copy_text_selection(frame) && !has_selected_elements()) {
            set_status("Aucun texte sélectionné (outil Texte, T).");
        }
        // Copying selected page elements comes with the element commands.
    }
    // Cutting and pasting page elements (in place when events.shift) come with the element
    // commands.
}

bool AppState::read_slideshow_keys(const platform::FrameInput& input, const CommandRunner& run) {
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
        laser = !laser;
        return true;
    }
    if (run) run(command);
    return true;
}

void AppState::read_nudge_keys(platform::FrameInput& input) {
    const ArrowKeys arrows = input_arrow_keys(input);
    if (key_nudge && !arrows.held) {
        // Applying the nudge as one edit comes with the element moves.
        return;
    }
    // The arrows are taken only when they will move something: in a text field they move the
    // cursor, without a selection they scroll, and Ctrl+arrows are shortcuts (input_arrow_keys
    // and input_take_arrow_presses leave those alone).
    if (input.text_focus || !arrows.pressed || !is_idle(interaction) || !has_nudge_target()) return;
    const ArrowPresses presses = input_take_arrow_presses(input);
    // Starting and growing the nudge from the presses comes with the element moves.
    (void)presses;
}

bool AppState::has_nudge_target() const {
    const std::uint64_t generation = doc.generation();
    return (object_selection && object_selection->generation == generation) ||
           (selected_image && selected_image->generation == generation) || view.selected_annotation ||
           (selected_text_block && selected_text_block->generation == generation);
}

bool AppState::has_selected_elements() const {
    // A text block read at an older generation is still copied: its objects are found again.
    return has_nudge_target() || selected_text_block;
}

}  // namespace app
