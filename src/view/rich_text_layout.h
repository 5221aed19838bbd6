#pragma once
// Rich text as the editors show it: every character in its own size, font, colour and decoration.
// The layout job turns a RichText into one section per character; the layouter places the
// sections on lines wrapped at a width, which the editor uses for drawing, the caret and hit tests.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "pdf/font_entry.h"
#include "pdf/glyph_memo.h"
#include "text/rich_text.h"

namespace app {

// The toolkit fonts made from text-block fonts, by name "pdf:{face}:{program bytes}"; only fonts
// the toolkit has built (usable from the frame after they were added) are listed.
using ToolkitFonts = std::map<std::string, ImFont*, std::less<>>;

// The toolkit family name under which a block font is added: "pdf:{face}:{program bytes}".
std::string toolkit_font_name(const pdf::FontEntry& entry);

struct RichSection {
    char32_t character = 0;
    ImFont* font = nullptr;  // a block font; nullptr: the interface's proportional font
    float size = 12;         // points on screen
    float spacing = 0;       // extra advance after the character, points on screen
    ImU32 colour = IM_COL32_BLACK;
    bool italic = false;     // slanted when drawn (proportional font only)
    bool underline = false;
    bool strike = false;
};

enum class RichAlign { Left, Centre, Right };

struct RichLayoutJob {
    std::vector<RichSection> sections;  // one per character, in text order
    float wrap_width = 0;               // points; lines break before passing it
    RichAlign align = RichAlign::Left;
};

// The job for `text` (styles past the end repeat the last one; no styles at all: `fallback`),
// scaled by `scale` (sizes clamped to 6 … 400), wrapping at `wrap_width`. A character uses its
// block font only when that font is in `fonts_built` and draws it; otherwise the proportional
// font, a bold character 1.08 times larger. Justified text is shown left-aligned. `glyphs`, when
// given, remembers which characters each font draws across calls (the editors lay their text
// out every frame).
RichLayoutJob rich_text_layout_job(std::string_view text, const std::vector<pdf::CharStyle>& styles,
                                   const pdf::CharStyle& fallback, float scale, float wrap_width, pdf::TextAlign align,
                                   const std::vector<pdf::FontEntry>& fonts, const ToolkitFonts& fonts_built,
                                   pdf::GlyphMemo* glyphs = nullptr);

RichAlign rich_align(pdf::TextAlign align);

// Makes the job's section of one character, as rich_text_layout_job does for each; it looks each
// block font up once and remembers the glyph answers of Latin characters, so keep one for a run
// of characters. Valid while the fonts it was given live.
class RichSectionMaker {
public:
    RichSectionMaker(const pdf::CharStyle& fallback, float scale, const std::vector<pdf::FontEntry>& fonts,
                     const ToolkitFonts& fonts_built, pdf::GlyphMemo* glyphs);
    // The style of character `i`: styles past the end repeat the last one; none: the fallback.
    const pdf::CharStyle& style_at(const std::vector<pdf::CharStyle>& styles, std::size_t i) const {
        return styles.empty() ? fallback_ : styles[std::min(i, styles.size() - 1)];
    }
    RichSection section(char32_t c, const pdf::CharStyle& style);

private:
    static constexpr char32_t kAnswered = 0x250;
    bool draws(std::size_t k, char32_t c);

    pdf::CharStyle fallback_;
    float scale_;
    const std::vector<pdf::FontEntry>& fonts_;
    pdf::GlyphMemo* glyphs_;
    std::vector<std::array<std::int8_t, kAnswered>> answers_;  // -1 not asked, 0 no, 1 yes
    std::vector<ImFont*> built_fonts_;
};

struct RichLine {
    std::size_t first = 0;  // index of its first character
    std::size_t end = 0;    // one past its last character (a line feed ends its line)
    float top = 0;          // from the top of the text, points
    float height = 0;
    float baseline = 0;     // from the line's top
    float left = 0;         // x of its first character, after alignment
    float width = 0;        // without trailing spaces
};

struct RichLayout {
    std::vector<RichSection> sections;
    std::vector<float> x;        // left edge of each character, relative to the text's left
    std::vector<float> advance;  // advance of each character
    std::vector<RichLine> lines; // at least one, also for an empty text
    float width = 0;             // the widest line
    float height = 0;

    std::size_t line_of(std::size_t position) const;
    // The caret's x for a position 0 … number of characters.
    float caret_x(std::size_t position) const;
    // The position nearest to a point relative to the text's top-left corner.
    std::size_t position_at(float px, float py) const;
};

// Places the job's sections on lines. `empty_line_size` sizes a line without characters.
RichLayout rich_text_layouter(RichLayoutJob job, float empty_line_size);

// The layouter's two steps: the advance of one section, and the lines of a layout whose sections
// and advances are set (it sets `x`, `lines`, `width` and `height`).
float rich_section_advance(const RichSection& section);
void rich_place_lines(RichLayout& layout, float wrap_width, RichAlign align, float empty_line_size);

// The font a section without a block font is drawn in.
ImFont* rich_text_proportional_font();

// The advance of `c` in a toolkit font at `size` points; characters outside the toolkit's 16-bit
// range are measured as the replacement character they are drawn as.
float toolkit_advance(ImFont* font, char32_t c, float size);

}  // namespace app
