// pdf::build_rich_text_box: a new text box drawn from the styled text typed with the tool
// "Texte libre". Later rebuilds use the one-style builder of text_box.cpp.
#include <algorithm>
#include <string>

#include "annotations/annotation_markers.h"
#include "annotations/appearance_streams.h"
#include "annotations/pdf_numbers.h"
#include "annotations/text_box.h"
#include "pdf/content.h"
#include "pdf/object_model.h"
#include "pdf/text_encoding.h"
#include "text/layout.h"
#include "text/standard_metrics.h"

namespace pdf {

namespace {

constexpr float kInset = 2.0f;             // text keeps 2 points from the box's edges
// Floor for the width given to the layout: a box 12 points wide leaves 8 between its insets, and
// its text is still laid out on 10.
constexpr float kMinLayoutWidth = 10.0f;
constexpr float kLineFactor = 1.2f;
constexpr float kDescentShare = 0.3f;      // of the last line's advance, below its baseline
constexpr float kEmptyHeight = 16.0f;
constexpr float kDefaultSize = 12.0f;
// Added to a baseline in the form's space, where y grows upwards, so the negative value lies below
// the text: 1.44 points below at size 12.
constexpr float kUnderlineDrop = -0.12f;   // in font sizes, from the baseline
constexpr float kStrikeRise = 0.28f;
constexpr float kRuleThickness = 0.07f;
// Takes over for sizes under about 7.1 points, where 0.07 of the size would be thinner than this.
constexpr float kMinRuleThickness = 0.5f;

Operand real(float value) { return Operand(static_cast<double>(value)); }

// Bytes from 0 to 255 become the 0 to 1 components that "rg" expects: 255, 128, 0 gives 1, 0.502,
// 0.
std::vector<Operand> colour_operands(Rgb colour) {
    return {real(colour.r / 255.0f), real(colour.g / 255.0f), real(colour.b / 255.0f)};
}

Rgb colour_of(const CharStyle& style) { return {style.red, style.green, style.blue}; }

// Each name returned here must be a key of four_faces, since "Tf" looks the font up in the form's
// resources.
std::string_view font_name(const CharStyle& style) {
    if (style.bold && style.italic) return "HeBI";
    if (style.bold) return "HeBo";
    if (style.italic) return "HeOb";
    return "Helv";
}

// A filled band under or through a run: its colour, then the rectangle.
void append_rule(std::vector<ContentOperation>& ops, const richtext::LayoutRun& run, float baseline_y, float rise) {
    const float size = run.style.size;
    const float thickness = std::max(kRuleThickness * size, kMinRuleThickness);
    // The band is centred on its height, and "re" takes its lower edge: at size 12 with the
    // baseline at 100, an underline is centred on 98.56, is 0.84 thick and starts at 98.14.
    const float y = (baseline_y + rise * size) - thickness * 0.5f;
    ops.push_back(operation("rg", colour_operands(colour_of(run.style))));
    ops.push_back(operation("re", {real(run.x + kInset), real(y), real(run.width), real(thickness)}));
    ops.push_back(operation("f"));
}

QPDFObjectHandle four_faces() {
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/Helv", standard_font("Helvetica"));
    fonts.replaceKey("/HeBo", standard_font("Helvetica-Bold"));
    fonts.replaceKey("/HeOb", standard_font("Helvetica-Oblique"));
    fonts.replaceKey("/HeBI", standard_font("Helvetica-BoldOblique"));
    return fonts;
}

// The /Q codes of a free text annotation: 0 left, 1 centred, 2 right. Any other alignment is
// recorded as left, though the appearance keeps the layout it was given.
int marked_alignment(TextAlign alignment) {
    switch (alignment) {
        case TextAlign::Centre: return 1;
        case TextAlign::Right: return 2;
        default: return 0;
    }
}

}  // namespace

// The caller fixes the top edge and the width; the height follows from the layout. The box is
// returned as a new indirect object, which is not attached to a page here.
Result<QPDFObjGen> build_rich_text_box(QPDF& document, float x, float top, float width,
                                       const std::vector<StyledSpan>& spans, TextAlign alignment, float opacity,
                                       std::optional<Rgb> fill) {
    return catch_object_model_errors([&]() -> Result<QPDFObjGen> {
        const float w = width;
        LayoutParams params;
        params.line_factor = kLineFactor;
        const std::vector<richtext::LayoutLine> lines = richtext::layout_paragraphs(
            spans, std::max(w - 2 * kInset, kMinLayoutWidth), alignment, richtext::helvetica_advance, params);
        // The last baseline is measured down from the top inset. With a baseline of 12 and an
        // advance of 14.4, the height is 12 + 4.32 + 4 = 20.32.
        const float h = lines.empty() ? kEmptyHeight
                                      : lines.back().baseline + kDescentShare * lines.back().advance + 2 * kInset;

        // Set before any painting, so that the opacity covers the background, the text and the
        // rules alike.
        std::vector<ContentOperation> ops = {operation("q"), operation("gs", {Operand::name("GS")})};
        // Painted first, or it would cover the text.
        if (fill) {
            ops.push_back(operation("rg", colour_operands(*fill)));
            ops.push_back(operation("re", {0, 0, real(w), real(h)}));
            ops.push_back(operation("f"));
        }
        for (const richtext::LayoutLine& line : lines) {
            // Turns the layout's downward distance into the form's upward y: with a height of
            // 20.32 and a baseline of 12, the text sits at 6.32.
            const float baseline_y = (h - kInset) - line.baseline;
            for (const richtext::LayoutRun& run : line.runs) {
                // "BT" resets the text position, so each run's "Td" counts from the form's origin
                // instead of adding to the previous run's offset.
                ops.push_back(operation("BT"));
                ops.push_back(operation("Tf", {Operand::name(std::string(font_name(run.style))), real(run.style.size)}));
                ops.push_back(operation("rg", colour_operands(colour_of(run.style))));
                // Stated even when zero: letter spacing outlives "ET", and the previous run's
                // value would carry over.
                ops.push_back(operation("Tc", {real(run.style.letter_spacing)}));
                ops.push_back(operation("Td", {real(run.x + kInset), real(baseline_y)}));
                ops.push_back(operation("Tj", {Operand::literal(encode_win_ansi(standard_font_text(run.text)))}));
                ops.push_back(operation("ET"));
                // Rules come after "ET" because paths may not be drawn inside a text object.
                if (run.style.underline) append_rule(ops, run, baseline_y, kUnderlineDrop);
                if (run.style.strike) append_rule(ops, run, baseline_y, kStrikeRise);
            }
        }
        ops.push_back(operation("Q"));
        auto content = encode_content(ops);
        if (!content) return fail(content.error());

        auto opacity_value = real_object(opacity);
        if (!opacity_value) return fail(opacity_value.error());
        // Left empty when there is no fill, which in /IC means a transparent background.
        QPDFObjectHandle fill_entry = QPDFObjectHandle::newArray();
        if (fill) {
            auto components = colour_components(*fill);
            if (!components) return fail(components.error());
            fill_entry = *components;
        }
        auto form = new_form(document, *content, w, h, text_resources(four_faces(), *opacity_value));
        if (!form) return fail(form.error());

        // Spans are joined with nothing between them, so a line break is kept only if a span's own
        // text holds it.
        std::string text;
        for (const StyledSpan& span : spans) text += span.text;
        // The dictionary takes a single colour and size, those of the first span; the mixed styles
        // live in the appearance alone.
        const CharStyle first = spans.empty() ? CharStyle{} : spans.front().style;
        // The rectangle must keep the w and h given to new_form: readers fit the appearance to it,
        // and a mismatch would stretch the text.
        auto box = free_text_dictionary({{x, top - h, x + w, top},
                                         text,
                                         kTextBoxMarker,
                                         "Texte libre",
                                         *opacity_value,
                                         spans.empty() ? Rgb{0, 0, 0} : colour_of(first),
                                         spans.empty() ? kDefaultSize : first.size,
                                         *form});
        if (!box) return fail(box.error());
        // A missing border style means a width of 1 by default, so zero is stated.
        QPDFObjectHandle border = QPDFObjectHandle::newDictionary();
        border.replaceKey("/W", QPDFObjectHandle::newInteger(0));
        box->replaceKey("/Q", QPDFObjectHandle::newInteger(marked_alignment(alignment)));
        box->replaceKey("/BS", border);
        box->replaceKey("/IC", fill_entry);
        return document.makeIndirectObject(*box).getObjGen();
    });
}

}  // namespace pdf
