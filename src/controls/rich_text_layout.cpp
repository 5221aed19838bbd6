#include "controls/rich_text_layout.h"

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
    if (style.font < 1 || style.font > fonts.size()) return nullptr;
    const pdf::FontEntry& entry = fonts[style.font - 1];
    if (entry.bold == style.bold && entry.italic == style.italic) return &entry;
    for (const pdf::FontEntry& other : fonts) {
        if (other.family == entry.family && other.bold == style.bold && other.italic == style.italic) return &other;
    }
    return nullptr;
}

bool is_space(char32_t c) { return c == U' ' || c == U'\t' || c == 0x00A0 || c == 0x3000; }

}  // namespace

std::string toolkit_font_name(const pdf::FontEntry& entry) {
    return fmt::format("pdf:{}:{}", entry.name, entry.program ? entry.program->size() : 0);
}

float toolkit_advance(ImFont* font, char32_t c, float size) {
    if (font == nullptr || font->FontSize <= 0) return size * 0.5f;
    const ImWchar shown = c > 0xFFFF ? static_cast<ImWchar>(IM_UNICODE_CODEPOINT_INVALID) : static_cast<ImWchar>(c);
    return font->GetCharAdvance(shown) * size / font->FontSize;
}

RichLayoutJob rich_text_layout_job(std::string_view text, const std::vector<pdf::CharStyle>& styles,
                                   const pdf::CharStyle& fallback, float scale, float wrap_width, pdf::TextAlign align,
                                   const std::vector<pdf::FontEntry>& fonts, const ToolkitFonts& fonts_built,
                                   pdf::GlyphMemo* glyphs) {
    RichLayoutJob job;
    job.wrap_width = wrap_width;
    job.align = align == pdf::TextAlign::Centre ? RichAlign::Centre
                : align == pdf::TextAlign::Right ? RichAlign::Right
                                                 : RichAlign::Left;
    const std::u32string characters = platform::utf8_to_utf32(text);
    job.sections.reserve(characters.size());
    // Each entry's toolkit font, looked up once rather than per character; and for the Latin
    // characters that make most of a text, each entry's glyph answer asked once per call.
    constexpr char32_t kAnswered = 0x250;
    std::vector<std::array<std::int8_t, kAnswered>> answers(fonts.size());
    for (auto& row : answers) row.fill(-1);
    const auto draws = [&](const pdf::FontEntry& entry, std::size_t k, char32_t c) {
        const auto ask = [&] { return glyphs != nullptr ? glyphs->has_glyph(entry, c) : entry.has_glyph(c); };
        if (c >= kAnswered) return ask();
        std::int8_t& answer = answers[k][c];
        if (answer < 0) answer = ask() ? 1 : 0;
        return answer == 1;
    };
    std::vector<ImFont*> built_fonts(fonts.size(), nullptr);
    for (std::size_t k = 0; k < fonts.size(); ++k) {
        if (const auto built = fonts_built.find(toolkit_font_name(fonts[k])); built != fonts_built.end()) {
            built_fonts[k] = built->second;
        }
    }
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        const pdf::CharStyle& style = styles.empty() ? fallback : styles[std::min(i, styles.size() - 1)];
        RichSection section;
        section.character = c;
        float size = style.size;
        if (const pdf::FontEntry* entry = entry_of(style, fonts); entry != nullptr) {
            const auto k = static_cast<std::size_t>(entry - fonts.data());
            if (built_fonts[k] != nullptr && draws(*entry, k, c)) section.font = built_fonts[k];
        }
        if (section.font == nullptr) {
            if (style.bold) size *= kBoldGrowth;
            section.italic = style.italic;  // a block font's face carries its own slant
        }
        // NaN sizes fall to the minimum rather than through the clamp.
        size *= scale;
        section.size = std::isfinite(size) ? std::clamp(size, kMinSize, kMaxSize) : kMinSize;
        const float spacing = style.letter_spacing * scale;
        section.spacing = std::isfinite(spacing) ? spacing : 0.0f;
        section.colour = IM_COL32(style.red, style.green, style.blue, 255);
        section.underline = style.underline;
        section.strike = style.strike;
        job.sections.push_back(section);
    }
    return job;
}

std::size_t RichLayout::line_of(std::size_t position) const {
    for (std::size_t l = 0; l + 1 < lines.size(); ++l) {
        if (position < lines[l + 1].first) return l;
    }
    return lines.size() - 1;
}

float RichLayout::caret_x(std::size_t position) const {
    const RichLine& line = lines[line_of(position)];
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
    if (end > line.first && !last_line) --end;
    for (std::size_t i = line.first; i < end; ++i) {
        if (px < x[i] + advance[i] / 2) return i;
    }
    return end;
}

RichLayout rich_text_layouter(RichLayoutJob job, float empty_line_size) {
    RichLayout layout;
    layout.sections = std::move(job.sections);
    const std::size_t n = layout.sections.size();
    layout.x.assign(n, 0.0f);
    layout.advance.assign(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const RichSection& s = layout.sections[i];
        if (s.character == U'\n') continue;
        layout.advance[i] = toolkit_advance(font_of(s), s.character, s.size) + s.spacing;
    }

    // Greedy wrapping: a line breaks after its last space that keeps it within the width, or
    // before the character that passes it when a word alone is too wide.
    const float wrap = job.wrap_width > 0 ? job.wrap_width : 1e9f;
    std::size_t first = 0;
    while (true) {
        float width = 0;
        std::size_t i = first;
        std::size_t break_after_space = 0;  // one past the last space seen, 0: none
        std::size_t end = n;
        for (; i < n; ++i) {
            const char32_t c = layout.sections[i].character;
            if (c == U'\n') {
                end = i + 1;
                break;
            }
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
            layout.x[i] = pen;
            pen += layout.advance[i];
            if (!is_space(s.character) && s.character != U'\n') visible_width = pen;
            size = std::max(size, s.size);
            const ImFont* font = font_of(s);
            if (font != nullptr && font->FontSize > 0) ascent = std::max(ascent, font->Ascent * s.size / font->FontSize);
        }
        if (size == 0) {
            // An empty line takes the size of the line feed that makes it, else the given one.
            size = line.first > 0 && line.first <= n ? layout.sections[line.first - 1].size : empty_line_size;
            if (line.first == 0 && n > 0) size = layout.sections[0].size;
            ascent = size * 0.8f;
        }
        line.height = size * kLineFactor;
        line.baseline = std::min(ascent + (line.height - size) / 2, line.height);
        line.top = top;
        line.width = visible_width;
        top += line.height;
        layout.width = std::max(layout.width, visible_width);
    }
    layout.height = top;

    const float box = job.wrap_width > 0 ? job.wrap_width : layout.width;
    for (RichLine& line : layout.lines) {
        if (job.align == RichAlign::Centre) line.left = (box - line.width) / 2;
        if (job.align == RichAlign::Right) line.left = box - line.width;
        for (std::size_t i = line.first; i < line.end; ++i) layout.x[i] += line.left;
    }
    return layout;
}

}  // namespace app
