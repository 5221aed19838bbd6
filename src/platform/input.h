#pragma once
// The input of one frame as the program sees it before the toolkit does: the ordered events of the
// window (keys named by what they produce under the active keyboard layout, typed text, pointer,
// clipboard requests) and the state the window was in once they had arrived.
//
// Two tests are made on key presses; a press counts automatic repeats:
//  - a press test (`pressed`) looks for at least one press and removes nothing;
//  - a consuming test (`consume_presses`) removes every press whose modifiers satisfy a pattern,
//    so that no widget drawn later in the frame receives it.
// A press removed after the input was handed to the toolkit is also taken back from the toolkit
// (through the attached `PressRetraction`), so a caller need not know whether the toolkit frame has
// started. A key whose press was removed stays hidden from the toolkit until it is released.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct ImFont;

namespace platform {

// Keys by what they produce under the active layout: on an AZERTY keyboard the key marked Z is
// `Key::Z`, wherever it sits. Digits of the main row and of the keypad are the same keys.
enum class Key : std::uint8_t {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Tab, Left, Right, Up, Down, Home, End, PageUp, PageDown, Insert, Delete, Backspace, Enter,
    Escape, Space,
    Plus, Equals, Minus,
};
inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Minus) + 1;

// The modifier keys held at one moment. `command` is the platform's command modifier; outside
// macOS it is held exactly when Ctrl is.
struct Modifiers {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool command = false;

    bool any() const { return alt || ctrl || shift || command; }
    bool operator==(const Modifiers&) const = default;
};

// The modifiers a shortcut names. A press satisfies it when every named modifier was held and,
// when Ctrl is not named, neither Ctrl nor the command modifier was; Maj and Alt that are not named
// are ignored (so Ctrl+Maj patterns must be tested before the Ctrl pattern of the same key).
struct KeyPattern {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;

    bool matches(const Modifiers& held) const;
};

struct Point {
    float x = 0;
    float y = 0;
    bool operator==(const Point&) const = default;
};

struct KeyEvent {
    Key key = Key::Unknown;
    int native_key = -1;  // the window system's own key code (physical position), for the toolkit
    bool pressed = false;  // false: released
    bool repeat = false;   // an automatic repeat of a held key (also `pressed`)
    Modifiers modifiers;   // held when the event happened
};

struct TextEvent {
    char32_t codepoint = 0;
};

struct PointerMoveEvent {
    Point position;  // points, from the top-left corner of the drawable area
};

struct PointerLeftEvent {};

struct PointerButtonEvent {
    int button = 0;  // 0 primary, 1 secondary, 2 middle, 3 and 4 extra
    bool pressed = false;
    Modifiers modifiers;
};

struct ScrollEvent {
    float dx = 0;  // lines (wheel notches), positive to the right
    float dy = 0;  // lines, positive upwards
    Modifiers modifiers;
};

// A zoom gesture (Ctrl with the wheel): the ratio the view's zoom is to be multiplied by. It is
// not also a scroll, so a scroll area under the pointer does not move while the user zooms.
struct ZoomEvent {
    float ratio = 1.0f;
};

struct CopyEvent {};
struct CutEvent {};
// A paste request with the clipboard's text at the moment of the request.
struct PasteEvent {
    std::string text;
};

using InputEvent = std::variant<KeyEvent, TextEvent, PointerMoveEvent, PointerLeftEvent,
                                PointerButtonEvent, ScrollEvent, ZoomEvent, CopyEvent, CutEvent, PasteEvent>;

class FrameInput;

// Told about each key press removed from a frame's input once the toolkit has been given that
// input, so the toolkit's copy can be taken back.
class PressRetraction {
public:
    virtual void retract(const FrameInput& input, Key key) = 0;

protected:
    ~PressRetraction() = default;
};

inline constexpr std::size_t kPointerButtons = 5;

class FrameInput {
public:
    // ----- The frame's events, in arrival order (changeable before and during the frame) -----
    std::vector<InputEvent> events;

    // ----- State once the events had arrived -----
    Modifiers modifiers;
    std::array<bool, kKeyCount> keys_down{};   // held, by `Key`
    std::array<bool, kKeyCount> released{};    // released at least once during the frame (before
                                               // any removal), by `Key`
    std::optional<Point> pointer;              // none while the pointer is outside the window
    std::array<bool, kPointerButtons> buttons_down{};
    double time = 0;          // seconds on the input clock
    float delta_time = 1.0f / 60.0f;  // seconds since the previous frame
    bool close_requested = false;     // the window was asked to close (title-bar button, window manager)
    bool arrived = false;             // anything at all arrived since the previous frame
    std::vector<std::filesystem::path> dropped_files;  // dropped on the window, in order

    // ----- The window and the toolkit -----
    Point screen_size;          // drawable area, points
    float pixels_per_point = 1.0f;
    bool fullscreen = false;
    bool focused = true;
    // A text field held the keyboard focus when the previous frame ended.
    bool text_focus = false;
    // That field was a number field turned into text input (a click or Ctrl+click on it): its
    // Entrée and Échap are its own.
    bool number_typing = false;
    // The fonts the previous frame asked for (WindowRequests::fonts) that the toolkit now has;
    // one that could not be built is reported with no font.
    struct AddedFont {
        std::string name;
        ImFont* font = nullptr;
    };
    std::vector<AddedFont> fonts_added;

    // ----- Tests -----
    bool key_down(Key key) const { return keys_down[index(key)]; }
    // Press test: at least one press (repeats included) of `key`, whatever the modifiers.
    bool pressed(Key key) const;
    // Number of presses (repeats included) of `key`, whatever the modifiers.
    std::size_t press_count(Key key) const;
    // Consuming test: removes every press of `key` whose modifiers satisfy `pattern`; returns how
    // many were removed.
    std::size_t consume_presses(Key key, KeyPattern pattern);
    // Removes the key presses at these positions of `events` (in increasing order; positions
    // that hold no press are left alone).
    void remove_presses_at(const std::vector<std::size_t>& positions);
    // Removes the key events (presses, repeats and releases) for which `take` is true and returns
    // them in order.
    std::vector<KeyEvent> take_key_events(const std::function<bool(const KeyEvent&)>& take);

    // Whether the events hold one of these (nothing is removed).
    bool has_copy() const;
    bool has_cut() const;
    // The text of each paste request, in order.
    std::vector<std::string> pastes() const;

    // Presses removed so far in this frame, in order of removal (read by the toolkit hand-over).
    const std::vector<Key>& removed_presses() const { return removed_presses_; }
    void attach_retraction(PressRetraction* retraction) { retraction_ = retraction; }

    static constexpr std::size_t index(Key key) { return static_cast<std::size_t>(key); }

private:
    // Records a removed press and takes it back from the toolkit; called with the list whole.
    void note_removed_press(Key key);

    std::vector<Key> removed_presses_;
    PressRetraction* retraction_ = nullptr;
};

}  // namespace platform
