/*
 * Draws a text box as PDF content and reads the properties of such a box back from its dictionary.
 * Building wraps the text, emits fill, border and text operations in coordinates local to the box,
 * wraps them in a form and then creates the annotation around it. Line breaking and alignment use
 * the same byte widths, so a line that was measured to fit is also placed by that measure. Reading
 * accepts a dictionary only when it has the marker, and replaces unusable entries with defaults.
 */
#include "annotations/text_box.h"

#include <algorithm>
#include <cmath>

#include "annotations/annotation_dictionaries.h"
#include "annotations/annotation_markers.h"
#include "annotations/appearance_streams.h"
#include "annotations/pdf_numbers.h"
#include "pdf/content.h"
#include "pdf/object_model.h"
#include "pdf/pdf_strings.h"
#include "pdf/text_encoding.h"
#include "text/standard_metrics.h"

namespace pdf {

namespace {

constexpr float kInset = 2.0f;          // text keeps 2 points from the box's edges
constexpr float kBaselineDrop = 0.8f;   // first baseline below the inset top, in font sizes
constexpr float kLineStep = 1.2f;       // in font sizes
// Keeps the wrapping limit positive when a box is narrower than its insets.
constexpr float kMinLineEms = 0.5f;
constexpr float kDefaultFontSize = 12.0f;

float ems_of(std::string_view bytes) {
    float ems = 0;
    for (unsigned char c : bytes) ems += helvetica_em(c);
    return ems;
}

Operand real(float value) { return Operand(static_cast<double>(value)); }

// The words of one paragraph laid into lines of at most `limit` ems.
void wrap_paragraph(std::string_view bytes, float limit, std::vector<std::string>& lines) {
    std::string current;
    std::size_t start = 0;
    while (true) {
        const std::size_t blank = bytes.find(' ', start);
        const std::string_view word = bytes.substr(start, blank == std::string_view::npos ? bytes.npos : blank - start);
        std::string candidate = current.empty() ? std::string(word) : current + ' ' + std::string(word);
        // Blanks inside a line survive: "a  b" grows through "a" and "a " to "a  b". The blank at
        // which a line breaks goes into neither line.
        if (ems_of(candidate) <= limit || (current.empty() && word.empty())) {
            current = std::move(candidate);
        } else {
            if (!current.empty()) lines.push_back(std::move(current));
            std::string piece;
            for (char c : word) {
                // A piece takes its first byte whatever its width, so a glyph wider than the limit
                // still gets a line and the loop advances. With a limit of 1 em and bytes of 0.556
                // em, each byte stands alone, since two need 1.112.
                if (!piece.empty() && ems_of(piece) + helvetica_em(static_cast<unsigned char>(c)) > limit) {
                    lines.push_back(std::move(piece));
                    piece.clear();
                }
                piece += c;
            }
            // The tail of a split word stays open, so the next word can join it on the same line.
            current = std::move(piece);
        }
        if (blank == std::string_view::npos) break;
        start = blank + 1;
    }
    // Runs for an empty paragraph too, which is how blank lines in the text keep their height.
    lines.push_back(std::move(current));
}

std::optional<float> number_of(QPDFObjectHandle object) {
    // Must come before the type tests, because those look through a reference to its target.
    if (object.isIndirect()) return std::nullopt;
    if (object.isInteger()) return static_cast<float>(object.getIntValue());
    if (object.isReal()) return static_cast<float>(object.getNumericValue());
    return std::nullopt;
}

}  // namespace

float helvetica_em(unsigned char byte) {
    // The table is in thousandths of an em. Bytes outside printable ASCII use the few widths below
    // or the common 0.556, so é (233) counts as 0.556.
    if (byte >= 32 && byte <= 126) return static_cast<float>(richtext::helvetica_code_width(byte, false)) / 1000.0f;
    switch (byte) {
        case 149: return 0.35f;
        case 151: return 1.0f;
        case 173: return 0.333f;
        default: return 0.556f;
    }
}

std::vector<std::string> wrap_text_lines(std::string_view text, float size, float width) {
    // Widths are compared in ems, so the font size divides out once here: 196 points at size 12
    // give 16.33 ems. A size below 1 counts as 1, which also avoids dividing by zero.
    const float limit = std::max(width / std::max(size, 1.0f), kMinLineEms);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = text.find('\n', start);
        std::string_view piece = text.substr(start, feed == std::string_view::npos ? text.npos : feed - start);
        while (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        // Encoding comes first because widths are looked up per WinAnsi byte, and splitting a word
        // between bytes then cannot cut a character in two.
        wrap_paragraph(encode_win_ansi(piece), limit, lines);
        if (feed == std::string_view::npos) break;
        start = feed + 1;
    }
    return lines;
}

Result<QPDFObjGen> build_text_box(QPDF& document, const Rect& rect, std::string_view text, Rgb colour,
                                  float font_size, std::uint8_t alignment, float opacity, float border_width,
                                  std::optional<Rgb> fill) {
    return catch_object_model_errors([&]() -> Result<QPDFObjGen> {
        // An inverted rectangle counts as empty here, although the dictionary receives it as
        // given.
        const float w = std::max(rect.right - rect.left, 0.0f);
        const float h = std::max(rect.top - rect.bottom, 0.0f);
        const float r = colour.r / 255.0f, g = colour.g / 255.0f, b = colour.b / 255.0f;
        const float s = font_size;

        std::vector<ContentOperation> ops = {operation("q"), operation("gs", {Operand::name("GS")})};
        // Painted first, so that the border and the text lie on top.
        if (fill) {
            ops.push_back(operation("rg", {real(fill->r / 255.0f), real(fill->g / 255.0f), real(fill->b / 255.0f)}));
            ops.push_back(operation("re", {0, 0, real(w), real(h)}));
            ops.push_back(operation("f"));
        }
        if (border_width > 0) {
            ops.push_back(operation("RG", {real(r), real(g), real(b)}));
            ops.push_back(operation("w", {real(border_width)}));
            // A stroke straddles its path, so the path is inset by half the width. With a width of
            // 2 in a box 100 wide it runs from 1 to 99 and the ink covers 0 to 100.
            ops.push_back(operation("re", {real(0.5f * border_width), real(0.5f * border_width), real(w - border_width),
                                           real(h - border_width)}));
            ops.push_back(operation("S"));
        }
        ops.push_back(operation("BT"));
        ops.push_back(operation("Tf", {Operand::name("Helv"), real(s)}));
        // Text is painted with the fill colour, which the background may have changed, so it is
        // set again.
        ops.push_back(operation("rg", {real(r), real(g), real(b)}));
        // Td moves relative to the start of the previous line, so the last absolute position is
        // kept and only differences are written.
        float x_before = 0, y_before = 0;
        const std::vector<std::string> lines = wrap_text_lines(text, s, w - 4);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const float line_width = ems_of(lines[i]) * s;
            const float x = alignment == 2 ? (w - kInset) - line_width
                            : alignment == 1 ? (w - line_width) * 0.5f
                                             : kInset;
            // With h = 60 and size 12 the first baseline is at 60 - 2 - 9.6 = 48.4 and the second
            // at 34, so the second Td moves down by 14.4.
            const float y = (s * -kBaselineDrop + (h - kInset)) - static_cast<float>(i) * (s * kLineStep);
            ops.push_back(operation("Td", {real(x - x_before), real(y - y_before)}));
            ops.push_back(operation("Tj", {Operand::literal(lines[i])}));
            x_before = x;
            y_before = y;
        }
        ops.push_back(operation("ET"));
        ops.push_back(operation("Q"));
        auto content = encode_content(ops);
        if (!content) return fail(content.error());

        auto opacity_value = real_object(opacity);
        if (!opacity_value) return fail(opacity_value.error());
        auto border_value = real_object(border_width);
        if (!border_value) return fail(border_value.error());
        // No fill is written as an empty array rather than left out, because read_text_box takes a
        // missing /IC for white.
        QPDFObjectHandle fill_entry = QPDFObjectHandle::newArray();
        if (fill) {
            auto components = colour_components(*fill);
            if (!components) return fail(components.error());
            fill_entry = *components;
        }
        QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey("/Helv", standard_font("Helvetica"));
        auto form = new_form(document, *content, w, h, text_resources(fonts, *opacity_value));
        if (!form) return fail(form.error());
        // Receives the text as given, not the wrapped lines, so a later rebuild can wrap it afresh
        // for another width or size.
        auto box = free_text_dictionary({rect, text, kTextBoxMarker, "Texte libre", *opacity_value, colour, font_size, *form});
        if (!box) return fail(box.error());
        QPDFObjectHandle border = QPDFObjectHandle::newDictionary();
        border.replaceKey("/W", *border_value);
        box->replaceKey("/Q", QPDFObjectHandle::newInteger(alignment));
        box->replaceKey("/BS", border);
        box->replaceKey("/IC", fill_entry);
        // The annotation becomes an indirect object only after every step has succeeded; attaching
        // it to a page is left to the caller.
        return document.makeIndirectObject(*box).getObjGen();
    });
}

std::optional<TextBoxInfo> read_text_box(QPDFObjectHandle annotation) {
    // An exception while reading entries gives the same answer as a missing marker.
    try {
        if (!annotation.isDictionary()) return std::nullopt;
        QPDFObjectHandle marker = annotation.getKey("/NM");
        if (marker.isIndirect() || !marker.isString() || marker.getStringValue() != kTextBoxMarker) return std::nullopt;
        TextBoxInfo info;
        QPDFObjectHandle contents = annotation.getKey("/Contents");
        if (!contents.isIndirect() && contents.isString()) info.text = decode_text_string(contents.getStringValue());
        QPDFObjectHandle da = annotation.getKey("/DA");
        if (!da.isIndirect() && da.isString()) {
            info.font_size = font_size_from_da(da.getStringValue()).value_or(kDefaultFontSize);
        }
        QPDFObjectHandle q = annotation.getKey("/Q");
        // Clamped before the cast, since narrowing to eight bits would turn 256 into 0 and -1 into
        // 255.
        if (!q.isIndirect() && q.isInteger()) info.alignment = static_cast<std::uint8_t>(std::clamp<long long>(q.getIntValue(), 0, 2));
        info.opacity = number_of(annotation.getKey("/CA")).value_or(1.0f);
        QPDFObjectHandle border = annotation.getKey("/BS");
        if (!border.isIndirect() && border.isDictionary()) info.border_width = number_of(border.getKey("/W")).value_or(0.0f);
        QPDFObjectHandle fill = annotation.getKey("/IC");
        if (fill.isIndirect() || !fill.isArray()) {
            info.fill = Rgb{255, 255, 255};
        } else {
            info.fill = read_colour_components(fill, 1.0f);
        }
        return info;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace pdf
