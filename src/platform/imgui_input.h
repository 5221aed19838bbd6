#pragma once
// Hands a frame's input to Dear ImGui 1.86 after the program has read (and changed) it, and takes
// back the key presses the program removes once the toolkit frame has started.
//
// The order of one frame, the same in the window and in headless tests:
//   read_toolkit_state(input)   facts of the previous frame the program reads (text focus)
//   ... raw-input hook ...      may remove events
//   feed(input)                 the toolkit's io gets what is left; then ImGui::NewFrame()
//   ... the frame ...           removals are taken back from the toolkit at once
//
// A key whose press was removed stays hidden from the toolkit while it is held, so the toolkit never
// sees it go down half-way through a press. Clicks that begin and end between two frames are shown
// down for one frame and up at the next, so no press is lost.
//
// Keys and typed text reach the toolkit as a queue, as newer toolkits read them: each frame takes
// the events in order until one it could not tell apart from those already taken (a key released,
// or pressed again, after its press in the same frame, or a press with other modifiers); that one
// and the rest wait for the next frame. The toolkit sees every press with the modifiers held when
// it was made, so Ctrl+A typed faster than the frames (or by a tool) is still Ctrl+A.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/input.h"

namespace platform {

class ImGuiInput final : public PressRetraction {
public:
    // Needs the toolkit context current. Sets `input.text_focus` from the toolkit's last frame.
    void read_toolkit_state(FrameInput& input) const;
    // Needs the toolkit context current; call right before ImGui::NewFrame(). Attaches itself to
    // `input`, which must outlive the toolkit frame.
    void feed(FrameInput& input);

    void retract(const FrameInput& input, Key key) override;

    // Key or text events wait for the next frame: the caller asks for one.
    bool events_waiting() const { return !waiting_.empty(); }

private:
    struct Hidden {
        Key key;
        std::uint64_t since_frame;
    };
    bool hidden(Key key) const;
    void hide(const FrameInput& input, Key key);

    // Takes this frame's share of the queue (the events that waited, then `input`'s) into the
    // toolkit; returns the modifiers the toolkit is to see.
    Modifiers take_key_and_text_events(const FrameInput& input);

    std::vector<Hidden> hidden_;
    std::uint64_t frame_ = 0;
    std::vector<InputEvent> waiting_;     // key and text events for the next frames, in order
    std::array<bool, kKeyCount> down_{};  // keys down as the toolkit was last told
};

}  // namespace platform
