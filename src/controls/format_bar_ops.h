#pragma once
// What the text format bar does to a rich text, apart from drawing: the range it acts on, the
// state its toggles and font list show, and each change. The bar (controls/format_bar.h) draws
// the controls and calls these in the frame the user acts.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pdf/font_entry.h"
#include "text/rich_text.h"

namespace app {

// One of the four style flags, with its label and hover text.
struct StyleFlag {
    const char* label;
    const char* hover;
    bool pdf::CharStyle::*member;
};
// "G" Gras, "I" Italique, "S" Souligné, "B" Barré, in the bar's order.
const std::vector<StyleFlag>& style_flags();

// What the bar edits in one frame; everything belongs to the caller.
struct FormatTarget {
    bool has_range = false;          // the editor has a non-empty selection
    pdf::RichText& text;
    std::size_t start = 0;           // selected range [start, end), in characters
    std::size_t end = 0;
    pdf::CharStyle& current;         // the style typed characters get
    std::vector<pdf::FontEntry>& fonts;  // the block's fonts; the bar may append system faces
    pdf::TextAlign& align;
    std::optional<std::string>& refusal;  // the family last refused, shown until a choice succeeds
    // The fonts as the text will be written (same positions as `fonts`), when the caller knows
    // them: the font list names the face that writes the text, not the one it was read in.
    const std::vector<pdf::FontEntry>* shown_fonts = nullptr;

    // The range the operations touch: [start, min(end, number of styles)), empty when start lies
    // beyond it.
    std::pair<std::size_t, std::size_t> range() const;
};

// The toggle's shown state: with a range, whether every character of it has the flag (false for
// an empty range); without, the current style's.
bool flag_shown(const FormatTarget& target, bool pdf::CharStyle::*flag);
// A click on the toggle: the range's characters end with the opposite of the shown state, and the
// current style's flag flips.
void toggle_flag(FormatTarget& target, bool pdf::CharStyle::*flag);

// The style the font list and the spacing field show.
pdf::CharStyle displayed_style(const FormatTarget& target);
// The family the font list shows: the displayed style's entry (or the same family's entry with
// its face) in the shown fonts, else "Helvetica".
std::string shown_family(const FormatTarget& target);

// "Helvetica" chosen.
void choose_standard_font(FormatTarget& target);
// A family chosen; `find` asks the system font database (pdf::find_system_font). Returns false
// when the family is refused (remembered in `refusal`, nothing else changes).
using SystemFontFinder = std::function<std::vector<pdf::FontEntry>(const std::string&)>;
bool choose_family(FormatTarget& target, const std::string& family, const SystemFontFinder& find);

// Size, letter spacing and colour: the current style and every character of the range.
void set_size(FormatTarget& target, float size);
void set_spacing(FormatTarget& target, float spacing);
void set_colour(FormatTarget& target, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

}  // namespace app
