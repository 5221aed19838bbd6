/*
 * Changes the look of a span of characters together with the style that typed characters will get.
 * The changing functions write `target.current` as well as the characters of the clamped range, so
 * with an empty range only the former changes. A style names its font by a 1-based index into the
 * font list, 0 standing for Helvetica; choosing a family may therefore append faces to that list
 * before indices are set.
 */
#include "controls/format_bar_ops.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

template <typename Change>
void for_range(FormatTarget& target, Change change) {
    const auto [first, end] = target.range();
    for (std::size_t i = first; i < end; ++i) change(target.text.styles[i]);
}

// Falls back to the style's own entry when the family has no face with its bold and italic; null
// for index 0 or one past the list.
const pdf::FontEntry* face_of(const pdf::CharStyle& style, const std::vector<pdf::FontEntry>& fonts) {
    if (style.font < 1 || style.font > fonts.size()) return nullptr;
    const pdf::FontEntry& entry = fonts[style.font - 1];
    if (entry.bold == style.bold && entry.italic == style.italic) return &entry;
    for (const pdf::FontEntry& other : fonts) {
        if (other.family == entry.family && other.bold == style.bold && other.italic == style.italic) return &other;
    }
    return &entry;
}

bool has_system_family(const std::vector<pdf::FontEntry>& fonts, const std::string& family) {
    return std::any_of(fonts.begin(), fonts.end(), [&](const pdf::FontEntry& e) { return e.system && e.family == family; });
}

// The 1-based entry the current style takes for `family`: system faces first, the style's face
// first within each; 0 when the list has none of the family.
std::uint16_t family_index(const std::vector<pdf::FontEntry>& fonts, const std::string& family,
                           const pdf::CharStyle& style) {
    // With a bold style, a document face F bold at 1 and a system face F regular at 2, pass 0
    // finds nothing and pass 1 returns 2.
    for (int pass = 0; pass < 4; ++pass) {
        const bool system = pass < 2;
        const bool same_face = pass % 2 == 0;
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            const pdf::FontEntry& e = fonts[i];
            if (e.family != family || e.system != system) continue;
            if (same_face && (e.bold != style.bold || e.italic != style.italic)) continue;
            return static_cast<std::uint16_t>(i + 1);
        }
    }
    return 0;
}

}  // namespace

const std::vector<StyleFlag>& style_flags() {
    static const std::vector<StyleFlag> flags = {
        {"G", "Gras", &pdf::CharStyle::bold},
        {"I", "Italique", &pdf::CharStyle::italic},
        {"S", "Souligné", &pdf::CharStyle::underline},
        {"B", "Barré", &pdf::CharStyle::strike},
    };
    return flags;
}

std::pair<std::size_t, std::size_t> FormatTarget::range() const {
    // The text can be shorter than the selection: 4 to 12 over 10 styles gives 4 to 10.
    const std::size_t end_clamped = std::min(end, text.styles.size());
    if (start >= end_clamped) return {start, start};
    return {start, end_clamped};
}

bool flag_shown(const FormatTarget& target, bool pdf::CharStyle::*flag) {
    if (!target.has_range) return target.current.*flag;
    const auto [first, end] = target.range();
    // Without this an empty range would pass the loop and show as on.
    if (first >= end) return false;
    for (std::size_t i = first; i < end; ++i) {
        if (!(target.text.styles[i].*flag)) return false;
    }
    return true;
}

void toggle_flag(FormatTarget& target, bool pdf::CharStyle::*flag) {
    // Read before the loop changes the characters it depends on. A mixed range counts as off, so
    // on, off becomes on, on, and the next toggle clears both.
    const bool shown = flag_shown(target, flag);
    for_range(target, [&](pdf::CharStyle& s) {
        if (s.*flag == shown) s.*flag = !shown;
    });
    target.current.*flag = !(target.current.*flag);
}

pdf::CharStyle displayed_style(const FormatTarget& target) {
    if (!target.has_range || target.text.styles.empty()) return target.current;
    // A mixed selection shows its first character's style; a start at the end of 10 styles uses
    // index 9.
    return target.text.styles[std::min(target.start, target.text.styles.size() - 1)];
}

std::string shown_family(const FormatTarget& target) {
    const std::vector<pdf::FontEntry>& fonts = target.shown_fonts != nullptr ? *target.shown_fonts : target.fonts;
    if (const pdf::FontEntry* entry = face_of(displayed_style(target), fonts)) return entry->family;
    return "Helvetica";
}

void choose_standard_font(FormatTarget& target) {
    target.current.font = 0;
    for_range(target, [](pdf::CharStyle& s) { s.font = 0; });
    target.refusal.reset();
}

bool choose_family(FormatTarget& target, const std::string& family, const SystemFontFinder& find) {
    if (!has_system_family(target.fonts, family)) {
        std::vector<pdf::FontEntry> found = find(family);
        for (pdf::FontEntry& entry : found) {
            // System faces already in the list are recognised by name and program size, which
            // avoids repeats; one without a program is appended.
            const bool known = std::any_of(target.fonts.begin(), target.fonts.end(), [&](const pdf::FontEntry& e) {
                return e.system && e.name == entry.name && e.program && entry.program &&
                       e.program->size() == entry.program->size();
            });
            if (!known) target.fonts.push_back(std::move(entry));
        }
        const bool any_of_family = std::any_of(target.fonts.begin(), target.fonts.end(),
                                               [&](const pdf::FontEntry& e) { return e.family == family; });
        // Entries moved out above still count in `found`, so empty means that the search returned
        // nothing; a family the document already holds is accepted all the same.
        if (found.empty() && !any_of_family) {
            target.refusal = family;
            return false;
        }
    }
    // Must follow the appending, which can add the face this index names.
    target.current.font = family_index(target.fonts, family, target.current);
    const auto [first, end] = target.range();
    if (first < end) target.text.apply_font(first, end, target.fonts, family);
    target.refusal.reset();
    return true;
}

void set_size(FormatTarget& target, float size) {
    // Checked first so that neither the current style nor the text takes NaN or infinity.
    if (!std::isfinite(size)) return;
    target.current.size = size;
    for_range(target, [&](pdf::CharStyle& s) { s.size = size; });
}

void set_spacing(FormatTarget& target, float spacing) {
    if (!std::isfinite(spacing)) return;
    target.current.letter_spacing = spacing;
    for_range(target, [&](pdf::CharStyle& s) { s.letter_spacing = spacing; });
}

void set_colour(FormatTarget& target, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const auto paint = [&](pdf::CharStyle& s) {
        s.red = red;
        s.green = green;
        s.blue = blue;
    };
    paint(target.current);
    for_range(target, paint);
}

}  // namespace app
