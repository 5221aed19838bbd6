#pragma once
// The last layout of an editor's text, kept between frames. Most frames change nothing in the
// text (the caret moves, the pointer hovers) and a typing frame changes a character or two, so
// the cache gives back the same layout when nothing it depends on changed, and otherwise makes
// sections again only for the characters between the unchanged start and the unchanged end.
// The result is always the layout rich_text_layouter gives for the same job.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "view/rich_text_layout.h"

namespace app {

// What changed in the characters and styles since the cache's last layout, when the caller knows:
// nothing before `first` and nothing in the last `tail` characters. The default says nothing
// changed at all.
struct RichLayoutChange {
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::size_t first = kNone;
    std::size_t tail = kNone;

    // Adds the replacement of characters from `start` by others, leaving `tail_after` characters
    // after them.
    void add(std::size_t start, std::size_t tail_after) {
        first = std::min(first, start);
        tail = std::min(tail, tail_after);
    }
};

// What a layout depends on; the same parameters as rich_text_layout_job and the layouter.
struct RichLayoutRequest {
    std::u32string_view characters;
    const std::vector<pdf::CharStyle>& styles;  // past the end the last repeats; none: `fallback`
    const pdf::CharStyle& fallback;
    float scale = 1.0f;
    float wrap_width = 0;
    pdf::TextAlign align = pdf::TextAlign::Left;
    const std::vector<pdf::FontEntry>& fonts;
    const ToolkitFonts& fonts_built;
    pdf::GlyphMemo* glyphs = nullptr;
    float empty_line_size = 12;
    // Given by a caller that followed every change since the last layout: the text is then not
    // compared with the cached one. Fonts, scale and width are still compared.
    std::optional<RichLayoutChange> known_change;
};

class RichLayoutCache {
public:
    const RichLayout& layout(const RichLayoutRequest& request);

private:
    // A block font as far as the sections see it: the same name, face and program draw the same.
    struct FontKey {
        std::string name;
        std::string family;
        const void* program = nullptr;
        bool bold = false;
        bool italic = false;
        bool operator==(const FontKey&) const = default;
    };
    // What every section depends on besides its character and style.
    struct SectionKey {
        float scale = 0;
        std::vector<FontKey> fonts;
        std::vector<std::pair<std::string, ImFont*>> built;
        ImFont* proportional = nullptr;
        float proportional_size = 0;
        bool operator==(const SectionKey&) const = default;
    };
    static SectionKey section_key(const RichLayoutRequest& request);
    // Makes the sections of characters [first, end of the request - kept_tail) again, in place
    // of the cached ones between the same start and the cached text's last `kept_tail`.
    void splice(const RichLayoutRequest& request, std::size_t first, std::size_t kept_tail);

    bool valid_ = false;
    SectionKey sections_for_;
    std::u32string characters_;
    std::vector<pdf::CharStyle> styles_;  // each character's own style, as laid out
    float wrap_width_ = 0;
    RichAlign align_ = RichAlign::Left;
    float empty_line_size_ = 0;
    RichLayout layout_;
};

}  // namespace app
