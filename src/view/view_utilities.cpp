/*
 * Gives the panels and bars their small shared pieces: two widgets painted onto the current ImGui
 * window's draw list, and functions on page numbers, texts, key events and style flags. Each
 * widget reads the cursor position, reserves its area as an ImGui item and then paints over it, so
 * it must be called while a window is being built.
 */
#include "view/view_utilities.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>

namespace app {

namespace {

constexpr float kSliderHeight = 20.0f;
constexpr float kSliderInset = 8.0f;  // the track ends this far inside the slider's edges
// Equal to `kSliderInset`, so the knob at either end of the track touches the slider's edge
// without passing it.
constexpr float kKnobRadius = 8.0f;

ImU32 grey(int level, int alpha = 255) { return IM_COL32(level, level, level, alpha); }

// In UTF-8 the bytes after a character's first have the form 10xxxxxx: of "é", C3 A9, only A9
// passes.
bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

SliderResponse thin_slider(const char* id, float& value, float minimum, float maximum, float width, bool dark) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // ImGui does not accept a button of zero width, hence the minimum of 1. The hovered and active
    // queries concern the last item, so no other item may come between.
    ImGui::InvisibleButton(id, {std::max(width, 1.0f), kSliderHeight});
    SliderResponse response{false, ImGui::IsItemHovered(), ImGui::IsItemActive()};

    const float track = std::max(width - 2.0f * kSliderInset, 1.0f);
    if (response.active) {
        // With a width of 116 the track is 100 long; a pointer 33 from the left edge gives t =
        // 0.25, which is 2.5 in a range of 0 to 10. The clamp is needed because a held slider
        // stays active when the pointer leaves it.
        const float t = std::clamp((ImGui::GetIO().MousePos.x - origin.x - kSliderInset) / track, 0.0f, 1.0f);
        const float wanted = minimum + t * (maximum - minimum);
        if (std::abs(wanted - value) > FLT_EPSILON) {
            value = wanted;
            response.changed = true;
        }
    }

    ImDrawList& painter = *ImGui::GetWindowDrawList();
    const float y = origin.y + kSliderHeight * 0.5f;
    const float left = origin.x + kSliderInset;
    const float span = maximum - minimum;
    // An empty range puts the knob at the left end instead of dividing by zero.
    const float fraction = span != 0 ? std::clamp((value - minimum) / span, 0.0f, 1.0f) : 0.0f;
    const float knob = left + track * fraction;
    const ImU32 filled = dark ? grey(150) : grey(128);
    painter.AddRectFilled({left, y - 2}, {origin.x + width - kSliderInset, y + 2}, dark ? grey(70) : grey(214), 2.0f);
    painter.AddRectFilled({left, y - 2}, {knob, y + 2}, filled, 2.0f);
    painter.AddCircleFilled({knob, y + 1.2f}, kKnobRadius, IM_COL32(0, 0, 0, 40));
    painter.AddCircleFilled({knob, y}, kKnobRadius, dark ? grey(205) : grey(250));
    painter.AddCircle({knob, y}, kKnobRadius, dark ? grey(120) : grey(150), 0,
                      response.hovered || response.active ? 1.6f : 1.0f);
    painter.AddCircleFilled({knob, y}, 2.0f, filled);
    return response;
}

std::vector<std::array<ViewPoint, 2>> page_glyph_lines(float width, float height) {
    const float v = std::max(0.16f * height, 3.0f);
    const float inner = height - 2.0f * v;
    // For 20 × 30 points, v is 4.8 and inner 20.4, which makes five lines from x = 4 to 16, the
    // last ending at 10. The minimum of 2 keeps the divisor below positive in tiny areas.
    const int n = std::clamp(static_cast<int>(std::floor(inner / 4.0f)), 2, 6);
    const float u = std::max(0.2f * width, 2.5f);
    std::vector<std::array<ViewPoint, 2>> lines;
    for (int i = 0; i < n; ++i) {
        const float y = v + (float(i) + 0.5f) * inner / float(n);
        const float right = i + 1 < n ? width - u : (u + width - u) * 0.5f;
        lines.push_back({{{u, y}, {right, y}}});
    }
    return lines;
}

void paint_page_glyph(float width, float height, pdf::Rgba fill) {
    // Read before `Dummy`, which moves the cursor on.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::Dummy({width, height});
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    const ImVec2 end{origin.x + width, origin.y + height};
    painter.AddRectFilled(origin, end, IM_COL32(fill.r, fill.g, fill.b, fill.a), 2.0f);
    painter.AddRect(origin, end, IM_COL32(59, 130, 246, 170), 2.0f, 0, 1.2f);
    for (const auto& line : page_glyph_lines(width, height)) {
        painter.AddLine({origin.x + line[0].x, origin.y + line[0].y}, {origin.x + line[1].x, origin.y + line[1].y},
                        IM_COL32(253, 186, 116, 255), 1.0f);
    }
}

std::vector<std::uint64_t> toggle_page_selection(const std::vector<std::uint64_t>& selected,
                                                 std::optional<std::uint64_t> anchor, std::uint64_t clicked,
                                                 bool shift) {
    std::set<std::uint64_t> pages(selected.begin(), selected.end());
    if (shift && anchor) {
        // The end is tested after the insertion, since a condition `p <= last` would never turn
        // false for the largest 64-bit number. {2, 5} with anchor 5 and a Shift click on 3 gives
        // {2, 3, 4, 5}.
        const std::uint64_t last = std::max(*anchor, clicked);
        for (std::uint64_t p = std::min(*anchor, clicked);; ++p) {
            pages.insert(p);
            if (p == last) break;
        }
    } else if (!pages.erase(clicked)) {
        pages.insert(clicked);
    }
    return {pages.begin(), pages.end()};
}

std::string elide_text(std::string_view text, std::size_t max_chars) {
    std::string out;
    out.reserve(text.size());
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i + 1;
        while (end < text.size() && is_continuation(static_cast<unsigned char>(text[end]))) ++end;
        // Reached only when another character follows: with a limit of 3, "abc" stays whole and
        // "abcd" becomes "abc…", one character over the limit.
        if (chars == max_chars) return out + "…";
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += ' ';
        } else {
            out.append(text.substr(i, end - i));
        }
        ++chars;
        i = end;
    }
    return out;
}

std::string bool_text(bool value) { return value ? "true" : "false"; }

// A count of zero gives "0"; only a missing count gives the dash.
std::string count_text_or_dash(std::optional<std::uint64_t> count) {
    return count ? std::to_string(*count) : std::string("—");
}

void remove_arrow_key_events(platform::FrameInput& input) {
    input.take_key_events([](const platform::KeyEvent& event) {
        using platform::Key;
        return event.key == Key::Down || event.key == Key::Left || event.key == Key::Right || event.key == Key::Up;
    });
}

const std::array<StyleFlag, 4> kStyleFlags = {{
    {"Gras", [](const pdf::CharStyle& s) { return s.bold; }, [](pdf::CharStyle& s) { s.bold = !s.bold; }},
    {"Italique", [](const pdf::CharStyle& s) { return s.italic; }, [](pdf::CharStyle& s) { s.italic = !s.italic; }},
    {"Souligné", [](const pdf::CharStyle& s) { return s.underline; },
     [](pdf::CharStyle& s) { s.underline = !s.underline; }},
    {"Barré", [](const pdf::CharStyle& s) { return s.strike; },
     [](pdf::CharStyle& s) { s.strike = !s.strike; }},
}};

}  // namespace app
