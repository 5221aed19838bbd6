#pragma once
// What one frame asks of its window. The frame only records the requests; the window applies them
// once the frame has been drawn, so frame logic runs the same with no window at all (tests).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A font program to add to the toolkit's fonts between frames, with the characters it must draw.
struct FontToAdd {
    std::string name;
    std::shared_ptr<const std::vector<std::uint8_t>> program;
    std::vector<char32_t> characters;
};

struct WindowRequests {
    std::optional<std::string> title;   // UTF-8
    std::optional<bool> fullscreen;     // enter (true) or leave (false) full-screen display
    bool close = false;          // ask the window to close, as its close button would; the next
                                 // frame sees the request in its input
    bool cancel_close = false;   // keep the window open despite this frame's close request
    bool close_popups = false;   // close every open popup menu
    bool hide_cursor = false;    // hide the pointer for this frame
    std::optional<std::string> clipboard_text;  // put on the system clipboard (UTF-8)
    std::optional<double> repaint_after;  // seconds until the next frame is wanted; 0 at once
    // The frame left work that only further frames do (thumbnails waiting for their turn): the
    // next frame follows at once, not after the frame interval that paces animation and input.
    bool work_pending = false;
    std::vector<FontToAdd> fonts;        // added after this frame; reported in the next input

    void repaint() { repaint_in(0.0); }
    void continue_work() {
        repaint();
        work_pending = true;
    }
    void repaint_in(double seconds) {
        repaint_after = repaint_after ? std::min(*repaint_after, seconds) : seconds;
    }
};

}  // namespace platform
