#pragma once
// The questions the window asks about one frame's input besides the shortcut reader: clipboard
// events, full-screen keys, arrow keys, Entrée and Échap, the pointer, the space bar, the zoom
// gesture, the close request. Each reads this frame's events and returns plain values; the ones
// named `take` or `consume` also remove the presses they report, so that no widget drawn later in
// the frame reacts to them a second time. None can fail.
//
// "Press" means a key-down event, automatic repeats included (see platform/input.h).

#include <cstdint>

namespace platform {
class FrameInput;
}

namespace app {

struct ClipboardEvents {
    bool copy = false;
    bool cut = false;
    bool paste_marker = false;  // a paste of exactly the copied-elements marker text
    bool shift = false;         // Maj is held: paste in place
};

// Nothing is removed: a paste of any other text stays for the field that takes it.
ClipboardEvents input_clipboard_events(const platform::FrameInput& input);

struct SlideshowKeys {
    bool next = false;
    bool previous = false;
    bool first = false;
    bool last = false;
    bool zoom_in = false;
    bool zoom_out = false;
    bool fit = false;
    bool laser = false;
    bool leave = false;           // Échap
    bool fullscreen_key = false;  // F11

    bool any() const {
        return next || previous || first || last || zoom_in || zoom_out || fit || laser || leave || fullscreen_key;
    }
};

// The keys of the full-screen presentation. Presses made with Alt count for none; with Ctrl only
// zoom, Échap and F11 count (Ctrl+PgDn is left to the shortcut reader). Nothing is removed.
SlideshowKeys input_slideshow_keys(const platform::FrameInput& input);

struct ArrowKeys {
    bool pressed = false;  // an arrow key was pressed without Ctrl in this frame
    bool held = false;     // an arrow key is held down, whatever the modifiers
};

ArrowKeys input_arrow_keys(const platform::FrameInput& input);

struct ArrowPresses {
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t up = 0;
    std::uint32_t down = 0;
    bool shift = false;  // Maj held now
    bool alt = false;    // Alt held now
};

// Counts and takes out the arrow-key events (presses, repeats, releases) made without Ctrl. Those
// made with Ctrl stay for the shortcut reader: Ctrl+arrows rotate pages and restack elements.
ArrowPresses input_take_arrow_presses(platform::FrameInput& input);

bool input_close_requested(const platform::FrameInput& input);

struct PointerState {
    bool any_button_held = false;  // one of the five pointer buttons
    float time_step = 0;           // seconds this frame lasted
};

PointerState input_pointer_state(const platform::FrameInput& input);

bool input_space_held(const platform::FrameInput& input);

// The ratio the user zoomed by in this frame (Ctrl with the wheel); exactly 1 without zoom input.
float input_zoom_factor(const platform::FrameInput& input);

// Takes out the presses of Ctrl+Entrée (Maj and Alt ignored); true when there was one.
bool input_consume_ctrl_enter(platform::FrameInput& input);

// Press tests, whatever the modifiers; nothing is removed.
bool input_escape_pressed(const platform::FrameInput& input);
bool input_enter_pressed(const platform::FrameInput& input);

// Takes out the presses of Haut and Bas made without Ctrl and returns Haut presses minus Bas
// presses. For a focused numeric field, which steps its value by the result.
double input_take_up_down_steps(platform::FrameInput& input);

}  // namespace app
