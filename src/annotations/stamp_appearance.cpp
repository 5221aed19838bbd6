/*
 * Draws a stamp as page content in a box whose origin is its lower left corner: a tinted rectangle
 * the size of the box, then the label centred on it. The label is encoded once, and the same bytes
 * serve the width estimate and the drawn text. The form is made before the dictionary that refers
 * to it, and a failure at either step returns before the dictionary becomes an object of the
 * document.
 */
#include "annotations/stamp_appearance.h"

#include <algorithm>
#include <cmath>

#include "annotations/annotation_markers.h"
#include "annotations/appearance_streams.h"
#include "annotations/pdf_numbers.h"
#include "pdf/content.h"
#include "pdf/object_model.h"
#include "pdf/pdf_strings.h"
#include "pdf/text_encoding.h"

namespace pdf {

namespace {

constexpr float kTintTowardsWhite = 0.86f;
constexpr float kSideMargin = 4.0f;
constexpr float kMinFitWidth = 4.0f;
constexpr float kMinLabelWidth = 0.1f;
constexpr float kCapHeight = 0.72f;

// The label's advance in units of the font size, estimated by character classes of bold capitals.
float label_width(std::string_view bytes) {
    float width = 0;
    for (unsigned char c : bytes) {
        if (c == ' ') width += 0.278f;
        else if (c >= '0' && c <= '9') width += 0.556f;
        else if (c >= 'A' && c <= 'Z') width += 0.72f;
        else if (c >= 'a' && c <= 'z') width += 0.58f;
        else width += 0.6f;
    }
    // The floor keeps the division by this width finite for an empty label.
    return std::max(width, kMinLabelWidth);
}

Operand real(float value) { return Operand(static_cast<double>(value)); }

// Moves a component 86 % of the way to white: 0 gives 0.86 and 1 stays 1.
float tint(float component) { return (1.0f - component) * kTintTowardsWhite + component; }

}  // namespace

Result<QPDFObjGen> build_stamp_annotation(QPDF& document, const Rect& rect, std::string_view label, Rgb colour,
                                          float font_size, float opacity) {
    return catch_object_model_errors([&]() -> Result<QPDFObjGen> {
        // A reversed box counts as empty, but NaN passes through, because std::max keeps its first
        // argument when the comparison is false.
        const float w = std::max(rect.right - rect.left, 0.0f);
        const float h = std::max(rect.top - rect.bottom, 0.0f);
        const float r = colour.r / 255.0f, g = colour.g / 255.0f, b = colour.b / 255.0f;
        const std::string bytes = encode_win_ansi(label);
        const float u = label_width(bytes);
        // For "OK", u is 1.44: a box 30 wide leaves 22, so the text is at most about 15.3, while
        // one 100 wide allows 63.9 and `font_size` decides.
        const float fit = std::max(w - 2 * kSideMargin, kMinFitWidth) / u;
        const float size = std::isnan(fit) ? font_size : std::min(font_size, fit);

        auto content = encode_content({
            operation("q"),
            operation("gs", {Operand::name("GS")}),
            operation("rg", {real(tint(r)), real(tint(g)), real(tint(b))}),
            operation("re", {0, 0, real(w), real(h)}),
            operation("f"),
            operation("BT"),
            operation("Tf", {Operand::name("F1"), real(size)}),
            operation("rg", {real(r), real(g), real(b)}),
            operation("Td", {real((w - u * size) * 0.5f), real((h - kCapHeight * size) * 0.5f)}),
            operation("Tj", {Operand::literal(bytes)}),
            operation("ET"),
            operation("Q"),
        });
        if (!content) return fail(content.error());
        auto opacity_value = real_object(opacity);
        if (!opacity_value) return fail(opacity_value.error());
        QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey("/F1", standard_font("Helvetica-Bold"));
        auto form = new_form(document, *content, w, h, text_resources(fonts, *opacity_value));
        if (!form) return fail(form.error());
        // Takes the fitted size, so the entries describe the text as drawn.
        auto stamp = free_text_dictionary({rect, label, kStampMarker, "Tampon", *opacity_value, colour, size, *form});
        if (!stamp) return fail(stamp.error());
        return document.makeIndirectObject(*stamp).getObjGen();
    });
}

}  // namespace pdf
