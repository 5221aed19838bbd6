/*
 * Searches and edits one frame's event list. The tests only look; the removing methods first
 * compact the list, then pass each removed press to note_removed_press, which records it and tells
 * the attached retraction. That order matters, because the retraction is given this same object
 * and may read the events that remain.
 */
#include "platform/input.h"

#include <algorithm>

namespace platform {

namespace {

// Null for a release, another key or another kind of event; repeats pass, as they are also
// `pressed`. The pointer leads into the event itself, so it is good only until the list changes.
const KeyEvent* as_press(const InputEvent& event, Key key) {
    const auto* key_event = std::get_if<KeyEvent>(&event);
    if (key_event == nullptr || !key_event->pressed || key_event->key != key) return nullptr;
    return key_event;
}

}  // namespace

// With only Ctrl named, Ctrl+Shift matches; with nothing named, Shift alone matches but Ctrl does
// not.
bool KeyPattern::matches(const Modifiers& held) const {
    if (shift && !held.shift) return false;
    if (alt && !held.alt) return false;
    return ctrl ? held.ctrl : !held.ctrl && !held.command;
}

bool FrameInput::pressed(Key key) const {
    return std::any_of(events.begin(), events.end(),
                       [key](const InputEvent& event) { return as_press(event, key) != nullptr; });
}

std::size_t FrameInput::press_count(Key key) const {
    return static_cast<std::size_t>(std::count_if(
        events.begin(), events.end(), [key](const InputEvent& event) { return as_press(event, key) != nullptr; }));
}

std::size_t FrameInput::consume_presses(Key key, KeyPattern pattern) {
    // Read every frame by the shortcut reader: compacts the list in place without a copy.
    const std::size_t before = events.size();
    std::erase_if(events, [&](const InputEvent& event) {
        const KeyEvent* press = as_press(event, key);
        return press != nullptr && pattern.matches(press->modifiers);
    });
    const std::size_t removed = before - events.size();
    // One note per press, so a press and two repeats record the key three times.
    for (std::size_t i = 0; i < removed; ++i) note_removed_press(key);
    return removed;
}

// Positions refer to the list as it stood at the call. `next` walks them alongside `i`: with four
// presses and positions 1 and 3, event 2 moves to slot 1 and two events are kept. A position out
// of order would be passed over.
void FrameInput::remove_presses_at(const std::vector<std::size_t>& positions) {
    std::vector<Key> removed;
    std::size_t kept = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        while (next < positions.size() && positions[next] < i) ++next;
        const auto* key_event = std::get_if<KeyEvent>(&events[i]);
        if (next < positions.size() && positions[next] == i && key_event != nullptr && key_event->pressed) {
            removed.push_back(key_event->key);
            continue;
        }
        // Skips moving an event onto itself, which could empty a paste's text.
        if (kept != i) events[kept] = std::move(events[i]);
        ++kept;
    }
    events.resize(kept);
    // Only once the list is whole again: the retraction looks for presses that remain.
    for (Key key : removed) note_removed_press(key);
}

std::vector<KeyEvent> FrameInput::take_key_events(const std::function<bool(const KeyEvent&)>& take) {
    std::vector<KeyEvent> removed;
    std::erase_if(events, [&](const InputEvent& event) {
        const auto* key_event = std::get_if<KeyEvent>(&event);
        if (key_event == nullptr || !take(*key_event)) return false;
        removed.push_back(*key_event);
        return true;
    });
    // Only once the list is whole again: the retraction looks for presses that remain.
    for (const KeyEvent& event : removed) {
        // Removed releases are returned to the caller but not recorded: only presses are
        // retracted.
        if (event.pressed) note_removed_press(event.key);
    }
    return removed;
}

// Recorded before the call, so the retraction already finds the key in removed_presses(). With
// nothing attached, the record alone remains for the later hand-over.
void FrameInput::note_removed_press(Key key) {
    removed_presses_.push_back(key);
    if (retraction_ != nullptr) retraction_->retract(*this, key);
}

bool FrameInput::has_copy() const {
    return std::any_of(events.begin(), events.end(),
                       [](const InputEvent& event) { return std::holds_alternative<CopyEvent>(event); });
}

bool FrameInput::has_cut() const {
    return std::any_of(events.begin(), events.end(),
                       [](const InputEvent& event) { return std::holds_alternative<CutEvent>(event); });
}

std::vector<std::string> FrameInput::pastes() const {
    std::vector<std::string> texts;
    for (const InputEvent& event : events) {
        if (const auto* paste = std::get_if<PasteEvent>(&event)) texts.push_back(paste->text);
    }
    return texts;
}

}  // namespace platform
