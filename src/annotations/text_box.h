#pragma once
// The program's own text boxes ("Texte libre"): FreeText annotations with the marker
// /NM "vivedad-text", written whole with their appearance stream in standard Helvetica, and
// read back into the properties the user edits.
//
//   auto id = pdf::build_text_box(q, {100, 500, 300, 560}, "Bonjour", {37, 99, 235}, 12, 0, 1, 1,
//                                 std::nullopt);
//   if (id) pdf::add_annotation_to_page(q, page, *id);
//
// The builders only add objects to a document the caller parsed; rotation keys are added
// afterwards by pdf::apply_annotation_rotation.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/app_error.h"
#include "pdf/colour.h"
#include "pdf/page_elements.h"
#include "text/rich_text.h"

namespace pdf {

// What a program-made text box holds that the user edits (its text colour is read from /C apart).
struct TextBoxInfo {
    std::string text;
    std::optional<Rgb> fill;
    float font_size = 12;
    float opacity = 1;
    float border_width = 0;
    std::uint8_t alignment = 0;  // 0 left, 1 centre, 2 right
    bool operator==(const TextBoxInfo&) const = default;
};

// The text broken into lines of WinAnsi bytes that fit `width` points at `size` in regular
// Helvetica: paragraphs at line feeds, words at blanks, a word too long for a line at bytes.
std::vector<std::string> wrap_text_lines(std::string_view text, float size, float width);

// A text box in one style, its rectangle written as given. Fails, adding nothing reachable, for a
// value that is not finite.
Result<QPDFObjGen> build_text_box(QPDF& document, const Rect& rect, std::string_view text, Rgb colour,
                                  float font_size, std::uint8_t alignment, float opacity, float border_width,
                                  std::optional<Rgb> fill);

// A text box of styled text (regular, bold, italic Helvetica; colours, letter spacing, underline
// and strike-through per span), hanging from `top` at `x`, `width` points wide; its height
// follows from the laid-out text. Justified text is laid out justified but marked left aligned.
// Fails, adding nothing reachable, for a value that is not finite.
Result<QPDFObjGen> build_rich_text_box(QPDF& document, float x, float top, float width,
                                       const std::vector<StyledSpan>& spans, TextAlign alignment, float opacity,
                                       std::optional<Rgb> fill);

// The editable properties of a program-made text box, or nothing when the dictionary does not
// carry the marker. Entries of the wrong kind (a reference included) take their defaults.
std::optional<TextBoxInfo> read_text_box(QPDFObjectHandle annotation);

// The advance of one WinAnsi byte of regular Helvetica, in ems.
float helvetica_em(unsigned char byte);

}  // namespace pdf
