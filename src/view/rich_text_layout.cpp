/*
 * Gives each character a font, size and advance, breaks the text into lines, and answers where the
 * caret stands and which position a point hits. RichSectionMaker makes the sections,
 * rich_section_advance measures them, and rich_place_lines wraps and aligns them. The vectors
 * `sections`, `advance` and `x` share one index, the character's position, and the lines cover
 * that index range without gaps. The queries of RichLayout read what rich_place_lines wrote, so it
 * has to run first, and again after sections or advances change.
 */
#include "view/rich_text_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "platform/utf8.h"

namespace app {

namespace {

constexpr float kBoldGrowth = 1.08f;
constexpr float kMinSize = 6.0f;
constexpr float kMaxSize = 400.0f;
constexpr float kLineFactor = 1.2f;

ImFont* proportional_font() {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (ImGui::GetIO().FontDefault != nullptr) return ImGui::GetIO().FontDefault;
    return atlas->Fonts.Size > 0 ? atlas->Fonts[0] : nullptr;
}

ImFont* font_of(const RichSection& section) { return section.font != nullptr ? section.font : proportional_font(); }

// The entry that draws `style`: entry k when its face matches, else the same family's entry with
// the style's face; none for the standard family or an index out of range.
const pdf::FontEntry* entry_of(const pdf::CharStyle& style, const std::vector<pdf::FontEntry>& fonts) {
    // Font numbers count from 1, so font 3 is fonts[2]; this return keeps the index below inside
    // the list.
    if (style.font < 1 || style.font > fonts.size()) return nullptr;
    const pdf::FontEntry& entry = fonts[style.font - 1];
    if (entry.bold == style.bold && entry.italic == style.italic) return &entry;
    for (const pdf::FontEntry& other : fonts) {
        if (other.family == entry.family && other.bold == style.bold && other.italic == style.italic) return &other;
    }
    return nullptr;
}

// FindGlyphNoFallback is needed because FindGlyph answers with the fallback glyph for a missing
// character. The range test comes before the cast, which would cut U+1F600 to U+F600 and ask about
// another character.
bool toolkit_draws(ImFont* font, char32_t c) {
    return font != nullptr && c <= 0xFFFF && font->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr;
}

// These characters may hang past the wrap width, offer a place to break after them, and add
// nothing to a line's visible width when they end it. The line feed is tested separately.
bool is_space(char32_t c) { return c == U' ' || c == U'\t' || c == 0x00A0 || c == 0x3000; }

}  // namespace

ImFont* rich_text_proportional_font() { return proportional_font(); }

std::string toolkit_font_name(const pdf::FontEntry& entry) {
    return fmt::format("pdf:{}:{}", entry.name, entry.program ? entry.program->size() : 0);
}

float toolkit_advance(ImFont* font, char32_t c, float size) {
    // Without a usable font a character counts as half its size wide, which also avoids dividing
    // by zero.
    if (font == nullptr || font->FontSize <= 0) return size * 0.5f;
    const ImWchar shown = c > 0xFFFF ? static_cast<ImWchar>(IM_UNICODE_CODEPOINT_INVALID) : static_cast<ImWchar>(c);
    // GetCharAdvance measures at the size the font was built at: an advance of 10 in a font built
    // at 20 becomes 6 at size 12.
    return font->GetCharAdvance(shown) * size / font->FontSize;
}

RichSectionMaker::RichSectionMaker(const pdf::CharStyle& fallback, float scale,
                                   const std::vector<pdf::FontEntry>& fonts, const ToolkitFonts& fonts_built,
                                   pdf::GlyphMemo* glyphs)
    : fallback_(fallback), scale_(scale), fonts_(fonts), glyphs_(glyphs), answers_(fonts.size()),
      built_fonts_(fonts.size(), nullptr) {
    for (auto& row : answers_) row.fill(-1);
    for (std::size_t k = 0; k < fonts.size(); ++k) {
        // A font the toolkit has not built keeps its null entry, and section() then passes over
        // it.
        if (const auto built = fonts_built.find(toolkit_font_name(fonts[k])); built != fonts_built.end()) {
            built_fonts_[k] = built->second;
        }
    }
}

// Characters below kAnswered are asked about once per font and then read from the table; the
// others go to the memo, or to the entry itself when there is no memo. `k` must be an index into
// `fonts_`.
bool RichSectionMaker::draws(std::size_t k, char32_t c) {
    const pdf::FontEntry& entry = fonts_[k];
    const auto ask = [&] { return glyphs_ != nullptr ? glyphs_->has_glyph(entry, c) : entry.has_glyph(c); };
    if (c >= kAnswered) return ask();
    std::int8_t& answer = answers_[k][c];
    if (answer < 0) answer = ask() ? 1 : 0;
    return answer == 1;
}

RichSection RichSectionMaker::section(char32_t c, const pdf::CharStyle& style) {
    RichSection section;
    section.character = c;
    float size = style.size;
    if (const pdf::FontEntry* entry = entry_of(style, fonts_); entry != nullptr) {
        // entry_of returns a pointer into `fonts_`, so the difference is the index that
        // `built_fonts_` and `answers_` share.
        const auto k = static_cast<std::size_t>(entry - fonts_.data());
        if (built_fonts_[k] != nullptr && draws(k, c)) section.font = built_fonts_[k];
    }
    // The order of choice is the style's own block font, the proportional font, then the first
    // block font in the list that has the character. If none has it, the font stays null and the
    // proportional font draws its fallback glyph.
    if (section.font == nullptr && !toolkit_draws(proportional_font(), c)) {
        // A character the toolkit's own font lacks: drawn with the face that will write it.
        for (std::size_t k = 0; k < fonts_.size() && section.font == nullptr; ++k) {
            if (toolkit_draws(built_fonts_[k], c) && draws(k, c)) section.font = built_fonts_[k];
        }
    }
    if (section.font == nullptr) {
        if (style.bold) size *= kBoldGrowth;
        section.italic = style.italic;  // a block font's face carries its own slant
    }
    // NaN sizes fall to the minimum rather than through the clamp.
    size *= scale_;
    // The clamp comes after scaling, so it limits the size on screen: 4 points at scale 1 become
    // 6. Infinite sizes also fall to the minimum.
    section.size = std::isfinite(size) ? std::clamp(size, kMinSize, kMaxSize) : kMinSize;
    const float spacing = style.letter_spacing * scale_;
    section.spacing = std::isfinite(spacing) ? spacing : 0.0f;
    section.colour = IM_COL32(style.red, style.green, style.blue, 255);
    section.underline = style.underline;
    section.strike = style.strike;
    return section;
}

RichAlign rich_align(pdf::TextAlign align) {
    return align == pdf::TextAlign::Centre ? RichAlign::Centre
           : align == pdf::TextAlign::Right ? RichAlign::Right
                                            : RichAlign::Left;
}

RichLayoutJob rich_text_layout_job(std::string_view text, const std::vector<pdf::CharStyle>& styles,
                                   const pdf::CharStyle& fallback, float scale, float wrap_width, pdf::TextAlign align,
                                   const std::vector<pdf::FontEntry>& fonts, const ToolkitFonts& fonts_built,
                                   pdf::GlyphMemo* glyphs) {
    RichLayoutJob job;
    job.wrap_width = wrap_width;
    job.align = rich_align(align);
    // Styles are indexed by character, not by byte, so the text is decoded before the two are
    // paired.
    const std::u32string characters = platform::utf8_to_utf32(text);
    job.sections.reserve(characters.size());
    RichSectionMaker maker(fallback, scale, fonts, fonts_built, glyphs);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        job.sections.push_back(maker.section(characters[i], maker.style_at(styles, i)));
    }
    return job;
}

std::size_t RichLayout::line_of(std::size_t position) const {
    // A position where two lines meet belongs to the later one: with lines [0, 4) and [4, 9),
    // position 4 is on the second. Position 9, the end of the text, falls through to the last
    // line.
    for (std::size_t l = 0; l + 1 < lines.size(); ++l) {
        if (position < lines[l + 1].first) return l;
    }
    return lines.size() - 1;
}

float RichLayout::caret_x(std::size_t position) const {
    const RichLine& line = lines[line_of(position)];
    // Only on the last line can the position reach `line.end`, since elsewhere that position
    // starts the next line. The caret then stands at the right edge of the last character.
    if (position < line.end) return x[position];
    if (line.end == line.first) return line.left;
    return x[line.end - 1] + advance[line.end - 1];
}

std::size_t RichLayout::position_at(float px, float py) const {
    std::size_t l = 0;
    while (l + 1 < lines.size() && py >= lines[l + 1].top) ++l;
    const RichLine& line = lines[l];
    std::size_t end = line.end;
    // The caret goes before a line feed or a wrapping space that ends the line, not after it.
    const bool last_line = l + 1 == lines.size();
    // Position `end` would be counted to the next line by line_of, so the caret would jump down a
    // line.
    if (end > line.first && !last_line) --end;
    for (std::size_t i = line.first; i < end; ++i) {
        // The middle of a character decides: with x 10 and advance 8, a point at 13 gives the
        // position before it and one at 14 moves on.
        if (px < x[i] + advance[i] / 2) return i;
    }
    return end;
}

float rich_section_advance(const RichSection& section) {
    // A line feed keeps a section so that indices still match the text, but it takes no width or
    // letter spacing.
    if (section.character == U'\n') return 0.0f;
    return toolkit_advance(font_of(section), section.character, section.size) + section.spacing;
}

RichLayout rich_text_layouter(RichLayoutJob job, float empty_line_size) {
    RichLayout layout;
    layout.sections = std::move(job.sections);
    layout.advance.resize(layout.sections.size());
    std::transform(layout.sections.begin(), layout.sections.end(), layout.advance.begin(), rich_section_advance);
    rich_place_lines(layout, job.wrap_width, job.align, empty_line_size);
    return layout;
}

void rich_place_lines(RichLayout& layout, float wrap_width, RichAlign align, float empty_line_size) {
    const std::size_t n = layout.sections.size();
    layout.x.assign(n, 0.0f);
    layout.lines.clear();
    layout.width = 0;
    layout.height = 0;
    ImFont* const proportional = proportional_font();

    // Greedy wrapping: a line breaks after its last space that keeps it within the width, or
    // before the character that passes it when a word alone is too wide.
    const float wrap = wrap_width > 0 ? wrap_width : 1e9f;
    std::size_t first = 0;
    while (true) {
        float width = 0;
        std::size_t i = first;
        // Compared with `first` below, so that 0 never counts as a break.
        std::size_t break_after_space = 0;  // one past the last space seen, 0: none
        std::size_t end = n;
        for (; i < n; ++i) {
            const char32_t c = layout.sections[i].character;
            if (c == U'\n') {
                end = i + 1;
                break;
            }
            // Take characters 10 wide and a wrap of 25. In "ab cd" the space hangs to 30, `c`
            // would reach 40, and the line ends after the space at 3. "abcd" has no space and
            // breaks before `c`, at 2. The test `i > first` leaves at least one character on a
            // line however narrow the width, so the loop always advances.
            if (!is_space(c) && width + layout.advance[i] > wrap && i > first) {
                end = break_after_space > first ? break_after_space : i;
                break;
            }
            width += layout.advance[i];
            if (is_space(c)) break_after_space = i + 1;
        }
        RichLine line;
        line.first = first;
        line.end = end;
        layout.lines.push_back(line);
        // Empty text also ends here, with its single line [0, 0). "a" with a line feed gives [0,
        // 2) and the empty [2, 2).
        if (line.end >= n) {
            // A text ending with a line feed has an empty last line for the caret.
            if (n > 0 && layout.sections[n - 1].character == U'\n') layout.lines.push_back({n, n});
            break;
        }
        first = line.end;
    }
    if (layout.lines.empty()) layout.lines.push_back({});

    float top = 0;
    for (RichLine& line : layout.lines) {
        float size = 0;
        float ascent = 0;
        float pen = 0;
        float visible_width = 0;
        for (std::size_t i = line.first; i < line.end; ++i) {
            const RichSection& s = layout.sections[i];
            // Relative to the line's start for now; the last loop adds the alignment offset.
            layout.x[i] = pen;
            pen += layout.advance[i];
            // Spaces inside the line count once a visible character follows them; trailing ones do
            // not.
            if (!is_space(s.character) && s.character != U'\n') visible_width = pen;
            size = std::max(size, s.size);
            const ImFont* font = s.font != nullptr ? s.font : proportional;
            // The largest scaled ascent wins, so mixed sizes on a line share one baseline.
            if (font != nullptr && font->FontSize > 0) ascent = std::max(ascent, font->Ascent * s.size / font->FontSize);
        }
        if (size == 0) {
            // An empty line takes the size of the line feed that makes it, else the given one.
            size = line.first > 0 && line.first <= n ? layout.sections[line.first - 1].size : empty_line_size;
            if (line.first == 0 && n > 0) size = layout.sections[0].size;
            ascent = size * 0.8f;
        }
        line.height = size * kLineFactor;
        // The extra height is split evenly above and below: size 10 with ascent 8 gives height 12
        // and baseline 9.
        line.baseline = std::min(ascent + (line.height - size) / 2, line.height);
        line.top = top;
        line.width = visible_width;
        top += line.height;
        layout.width = std::max(layout.width, visible_width);
    }
    layout.height = top;

    const float box = wrap_width > 0 ? wrap_width : layout.width;
    for (RichLine& line : layout.lines) {
        if (align == RichAlign::Centre) line.left = (box - line.width) / 2;
        if (align == RichAlign::Right) line.left = box - line.width;
        for (std::size_t i = line.first; i < line.end; ++i) layout.x[i] += line.left;
    }
}

}  // namespace app
