#pragma once
// Text with one style per character: the form in which an editable paragraph is read, edited,
// laid out and written back. A character is one Unicode scalar value; texts are UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/font_entry.h"

namespace pdf {

struct CharStyle {
    float size = 12;            // points
    float letter_spacing = 0;   // extra advance after the character, in points (may be negative)
    // 0: the standard Helvetica family (variant from bold and italic); k >= 1: the k-th entry of
    // the paragraph's font list. An index beyond the list means the standard family too.
    std::uint16_t font = 0;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // How far above its line's baseline the character stands, in points (a footnote mark, a
    // superscript; negative below); 0 for none.
    float rise = 0;

    // Field by field; sizes compare as floats, so a NaN size equals nothing, not even itself.
    bool operator==(const CharStyle&) const = default;
};

// A run of text in one style. Lists of spans may hold empty spans and equal neighbours.
struct StyledSpan {
    std::string text;
    CharStyle style;
    bool operator==(const StyledSpan&) const = default;
};

enum class TextAlign : std::uint8_t { Left = 0, Centre = 1, Right = 2, Justified = 3 };

// The paragraph settings the line layout reads.
struct LayoutParams {
    // Extra space in points before paragraph i (i >= 1); entries past the end repeat the last
    // one; an empty list adds nothing.
    std::vector<float> paragraph_gaps;
    float line_factor = 1.2f;  // line height as a multiple of the line's largest size
    float list_indent = 0;     // hanging indent of list items; 0 or less: no list recognition
    // How much further right the first line of the first paragraph starts, in points, in left and
    // justified text (a typeset paragraph's indent); 0 for none.
    float first_line_indent = 0;
    // Positions, among the characters laid out, where a line starts whenever the text before it
    // fits: the breaks of lines set before, which an edit elsewhere keeps.
    std::vector<std::size_t> kept_breaks;
    bool operator==(const LayoutParams&) const = default;
};

struct RichText {
    std::string text;               // UTF-8
    std::vector<CharStyle> styles;  // exactly one per character of `text`, in order

    // Every character of every span with its span's style; empty spans add nothing.
    static RichText from_spans(const std::vector<StyledSpan>& spans);

    // Maximal runs of equal styles: no empty span, no two equal neighbours.
    std::vector<StyledSpan> to_spans() const;

    // Replaces the text by `new_text`: the characters of the unchanged beginning and end keep
    // their styles, every inserted character gets `typed`. An identical text changes nothing.
    void set_text(std::string_view new_text, const CharStyle& typed);

    // Sets the font of characters [first, end) to the entry of `fonts` of family `family` that
    // best fits each character's bold and italic flags, system faces first; 0 (the standard
    // family) when the list has no such family. Other style fields are kept.
    void apply_font(std::size_t first, std::size_t end, const std::vector<FontEntry>& fonts,
                    std::string_view family);
};

}  // namespace pdf
