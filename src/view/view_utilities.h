#pragma once
// Small helpers shared by the panels, bars and dialogs: a thin slider with its page pictogram, the
// selection of page thumbnails with Shift ranges, shortening texts for one line, a few text
// formatters, the removal of arrow-key events and the accessors of the character-style flags.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/colour.h"
#include "platform/input.h"
#include "text/rich_text.h"
#include "view/page_view_state.h"

namespace app {

struct SliderResponse {
    bool changed = false;
    bool hovered = false;
    bool active = false;  // pressed or dragged
};

// A slider drawn as a thin track with a round knob, `width` × 20 points; the value follows the
// pointer while the slider is pressed or dragged and is drawn clamped to the range otherwise.
// `dark` chooses the dark theme's colours.
SliderResponse thin_slider(const char* id, float& value, float minimum, float maximum, float width, bool dark);

// A page pictogram of `width` × `height` points: a framed sheet with a few lines of text.
void paint_page_glyph(float width, float height, pdf::Rgba fill);
// The pictogram's text lines inside a width × height area (from its top-left corner): all but
// the last run across, the last one stops halfway, like the end of a paragraph.
std::vector<std::array<ViewPoint, 2>> page_glyph_lines(float width, float height);

// The selection after a click on a page thumbnail: with Shift and an anchor, every page from the
// anchor to the clicked one is added; otherwise the clicked page is toggled. Ascending, without
// duplicates. The anchor is the caller's to move.
std::vector<std::uint64_t> toggle_page_selection(const std::vector<std::uint64_t>& selected,
                                                 std::optional<std::uint64_t> anchor, std::uint64_t clicked,
                                                 bool shift);

// `text` on one line: each carriage return and line feed becomes a space, and past `max_chars`
// characters (Unicode scalar values, not bytes) it is cut and "…" is appended.
std::string elide_text(std::string_view text, std::size_t max_chars);

// "true" or "false".
std::string bool_text(bool value);
// The count in decimal digits, or "—" when there is none.
std::string count_text_or_dash(std::optional<std::uint64_t> count);

// Takes every key event of the four arrow keys (presses, repeats and releases) out of the input,
// keeping the order of the others.
void remove_arrow_key_events(platform::FrameInput& input);

// One of the four on-off flags of a character style, with its label in the format bar.
struct StyleFlag {
    std::string_view label;
    bool (*get)(const pdf::CharStyle&);
    void (*toggle)(pdf::CharStyle&);
};
// Bold ("Gras"), italic ("Italique"), underline ("Souligné"), strike-out ("Barré").
extern const std::array<StyleFlag, 4> kStyleFlags;

}  // namespace app
