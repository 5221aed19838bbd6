#pragma once
// The program's adjustments of the toolkit's style, and hover texts shown after a short rest of the
// pointer (the toolkit shows them at once).

namespace app {

// Seconds the pointer rests on an item before its hover text shows.
inline constexpr float kHoverDelay = 0.1f;

// Sets the spacing between widgets (8 × 6 points) and the inner padding of buttons (8 × 4 points)
// in the current toolkit style. The 13-point text is the size the window loads its font at.
void ctx_adjust_style();

// After an item: shows `text` as its hover text once the pointer has rested on it for kHoverDelay.
// `when_disabled`: also over a disabled item (to say why it is disabled).
void hover_text(const char* text, bool when_disabled = false);

}  // namespace app
