/*
 * Builds the drawing operators of form fields and wraps them into form XObjects. The builders only
 * return lists of operations, in a space whose origin is the bottom left corner of the field; the
 * tick, the combo box and the list box start from the frame's list and paint over it. A wrapper
 * then encodes a list into a stream, with the Helv font for looks that may hold text and without
 * resources for buttons. Graphics state set inside q … Q ends there, so the pieces can be joined
 * in one stream.
 */
#include "forms/field_appearance.h"

#include <algorithm>
#include <cmath>

#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/text_encoding.h"

namespace fields {

namespace {

using pdf::operation;

// Four decimals at most, with trailing zeros trimmed: 12.34567 is written 12.3457 and 0.5 stays
// 0.5.
QPDFObjectHandle real_array(std::initializer_list<double> values) {
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (double value : values) array.appendItem(QPDFObjectHandle::newReal(value, 4, true));
    return array;
}

QPDFObjGen add_form(QPDF& document, float w, float h, const std::vector<pdf::ContentOperation>& operations,
                    QPDFObjectHandle resources) {
    // Encoding fails only on numbers that are not finite; the callers' sizes are checked.
    auto bytes = pdf::encode_content(operations);
    // If encoding fails, the stream is empty: the object still exists but draws nothing.
    std::string data = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&document, data);
    QPDFObjectHandle dict = stream.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    // The box starts at 0 0 wherever the field lies on the page, since a viewer maps it onto the
    // annotation's /Rect.
    dict.replaceKey("/BBox", real_array({0, 0, w, h}));
    if (!resources.isNull()) dict.replaceKey("/Resources", resources);
    return stream.getObjGen();
}

}  // namespace

// Helvetica is one of the standard PDF fonts, so no font file is embedded. Each call adds another
// object. The encoding must agree with the bytes that text_appearance writes.
QPDFObjGen add_helvetica(QPDF& document) {
    QPDFObjectHandle font = QPDFObjectHandle::newDictionary();
    font.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    font.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
    font.replaceKey("/BaseFont", QPDFObjectHandle::newName("/Helvetica"));
    font.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
    return document.makeIndirectObject(font).getObjGen();
}

QPDFObjGen appearance_form(QPDF& document, float w, float h, const std::vector<pdf::ContentOperation>& operations,
                           QPDFObjGen font) {
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    // The key must be the name that text_appearance gives to Tf, or the text has no font.
    fonts.replaceKey("/Helv", document.getObject(font));
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);
    return add_form(document, w, h, operations, resources);
}

// The border's path is inset by half its width, so the 1-point line stays whole inside the
// bounding box: a field of 100 × 20 strokes a rectangle of 99 × 19 from (0.5, 0.5).
std::vector<pdf::ContentOperation> frame_operations(float w, float h) {
    return {
        operation("q"),
        operation("g", {1}),
        operation("re", {0, 0, double(w), double(h)}),
        operation("f"),
        operation("RG", {0.4, 0.4, 0.4}),
        operation("w", {1}),
        operation("re", {0.5, 0.5, double(w) - 1, double(h) - 1}),
        operation("S"),
        operation("Q"),
    };
}

std::vector<pdf::ContentOperation> checked_operations(float w, float h) {
    std::vector<pdf::ContentOperation> ops = frame_operations(w, h);
    // The line is 12 % of the shorter side but at least 1 point: a 20-point box gives 2.4, a
    // 6-point box gives 1 instead of 0.72.
    const double width = std::max(0.12 * std::min(w, h), 1.0);
    const std::vector<pdf::ContentOperation> tick = {
        operation("q"),
        operation("RG", {0, 0, 0}),
        operation("w", {width}),
        operation("J", {1}),
        operation("m", {0.2 * w, 0.5 * h}),
        operation("l", {0.42 * w, 0.25 * h}),
        operation("l", {0.8 * w, 0.78 * h}),
        operation("S"),
        operation("Q"),
    };
    ops.insert(ops.end(), tick.begin(), tick.end());
    return ops;
}

ButtonColours button_colours(QPDFObjectHandle widget) {
    // Gray or RGB; a CMYK colour (or anything else) is left to the program's own.
    const auto read = [](QPDFObjectHandle array) -> std::optional<BoxColour> {
        if (!array.isArray()) return std::nullopt;
        std::vector<double> values;
        for (QPDFObjectHandle item : array.aitems()) {
            double v = 0;
            if (!item.getValueAsNumber(v) || !std::isfinite(v)) return std::nullopt;
            // Components outside 0 … 1 are clamped, while one that is not a finite number rejects
            // the whole colour.
            values.push_back(std::clamp(v, 0.0, 1.0));
        }
        // The count of components decides the colour space: [0.5] becomes 0.5, 0.5, 0.5. An empty
        // array gives no colour, like a missing entry.
        if (values.size() == 1) return BoxColour{values[0], values[0], values[0]};
        if (values.size() == 3) return BoxColour{values[0], values[1], values[2]};
        return std::nullopt;
    };
    QPDFObjectHandle look = widget.getKey("/MK");
    if (!look.isDictionary()) return {};
    return {read(look.getKey("/BG")), read(look.getKey("/BC"))};
}

std::vector<pdf::ContentOperation> radio_operations(float w, float h, bool on, const ButtonColours& colours) {
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    // Four Bézier quarters; k places their control points on a circle's tangents.
    constexpr double k = 0.5523;
    // The path starts at the rightmost point and goes round counterclockwise through the top, left
    // and bottom.
    const auto circle = [&](double r) {
        return std::vector<pdf::ContentOperation>{
            operation("m", {cx + r, cy}),
            operation("c", {cx + r, cy + k * r, cx + k * r, cy + r, cx, cy + r}),
            operation("c", {cx - k * r, cy + r, cx - r, cy + k * r, cx - r, cy}),
            operation("c", {cx - r, cy - k * r, cx - k * r, cy - r, cx, cy - r}),
            operation("c", {cx + k * r, cy - r, cx + r, cy - k * r, cx + r, cy}),
        };
    };
    // Half the line width is taken off so that the ring stays inside the box: 20 × 30 gives a
    // radius of 9.5, with the outer edge at 10. The lower bound keeps the radius positive in tiny
    // boxes.
    const double r = std::max(std::min(w, h) / 2.0 - 0.5, 0.5);
    const BoxColour fill = colours.background.value_or(BoxColour{1, 1, 1});
    const BoxColour ring = colours.border.value_or(BoxColour{0.4, 0.4, 0.4});
    std::vector<pdf::ContentOperation> ops = {operation("q"), operation("rg", {fill[0], fill[1], fill[2]}),
                                              operation("RG", {ring[0], ring[1], ring[2]}), operation("w", {1})};
    const auto outline = circle(r);
    ops.insert(ops.end(), outline.begin(), outline.end());
    // Closes the path, then fills and strokes it in one step with the two colours set above.
    ops.push_back(operation("b"));
    if (on) {
        ops.push_back(operation("g", {0}));
        // The dot is painted after the disc so that it shows on top; a radius of 9.5 gives it
        // 4.275.
        const auto dot = circle(r * 0.45);
        ops.insert(ops.end(), dot.begin(), dot.end());
        ops.push_back(operation("f"));
    }
    ops.push_back(operation("Q"));
    return ops;
}

QPDFObjGen add_button_appearance(QPDF& document, float w, float h, ButtonLook look, bool on,
                                 const ButtonColours& colours) {
    // Only the radio look uses `colours`; a check box keeps the fixed white and grey of its frame.
    const std::vector<pdf::ContentOperation> ops = look == ButtonLook::Radio ? radio_operations(w, h, on, colours)
                                                   : on                      ? checked_operations(w, h)
                                                                             : frame_operations(w, h);
    return add_form(document, w, h, ops, QPDFObjectHandle::newNull());
}

// There is no q … Q here, so the black fill lasts until the caller's Q. The callers below open one
// first.
std::vector<pdf::ContentOperation> text_appearance(std::string_view text, float s, float y) {
    const std::string bytes = pdf::encode_win_ansi(text);
    return {
        operation("BT"),
        operation("Tf", {pdf::Operand::name("Helv"), double(s)}),
        operation("g", {0}),
        operation("Td", {3, double(y)}),
        operation("Tj", {pdf::Operand::literal(bytes)}),
        operation("ET"),
    };
}

std::vector<pdf::ContentOperation> combo_appearance(float w, float h, std::string_view text, float s, bool with_button) {
    std::vector<pdf::ContentOperation> ops = frame_operations(w, h);
    ops.push_back(operation("q"));
    if (with_button) {
        // The button is square up to 18 points, then keeps that width. At 200 × 24 it starts at x
        // = 182 and fills 182 … 199 by 1 … 23, which leaves the border visible.
        const double b = std::min(h, 18.0f);
        const double x0 = w - b;
        const std::vector<pdf::ContentOperation> button = {
            operation("g", {0.9}),
            operation("re", {x0, 1, b - 1, double(h) - 2}),
            operation("f"),
            operation("g", {0.25}),
            operation("m", {x0 + 0.25 * b, 0.6 * h}),
            operation("l", {x0 + 0.75 * b, 0.6 * h}),
            operation("l", {x0 + 0.5 * b, 0.35 * h}),
            operation("f"),
        };
        ops.insert(ops.end(), button.begin(), button.end());
    }
    // The baseline centres a line of height s and is raised by 0.22 s to leave room for
    // descenders: s = 10 in a height of 20 gives 2.2 + 5 = 7.2.
    const auto line = text_appearance(text, s, 0.22f * s + (h - s) * 0.5f);
    ops.insert(ops.end(), line.begin(), line.end());
    ops.push_back(operation("Q"));
    return ops;
}

std::vector<pdf::ContentOperation> list_appearance(float w, float h, const std::vector<std::string>& options,
                                                   std::string_view selected, float s) {
    std::vector<pdf::ContentOperation> ops = frame_operations(w, h);
    ops.push_back(operation("q"));
    ops.push_back(operation("re", {1, 1, double(w) - 2, double(h) - 2}));
    // W only marks the path as a clip; n then ends the path without painting it, and the clip
    // holds until Q. The frame is drawn before it and is not cut.
    ops.push_back(operation("W"));
    ops.push_back(operation("n"));
    const double row = 1.25 * s;
    for (std::size_t i = 0; i < options.size(); ++i) {
        // With h = 50 and s = 10 the rows are 12.5 high and their tops lie at 48, 35.5, 23 and
        // 10.5; the next would be at -2 and ends the loop. The clip cuts the last row where it
        // passes the bottom.
        const double top = (double(h) - 2) - double(i) * row;
        if (top < 0) break;
        if (options[i] == selected) {
            // The bar comes before its text so as not to cover it, and text_appearance sets black
            // again afterwards.
            ops.push_back(operation("rg", {0.6, 0.75, 0.95}));
            ops.push_back(operation("re", {1, top - row, double(w) - 2, row}));
            ops.push_back(operation("f"));
        }
        const auto line = text_appearance(options[i], s, static_cast<float>(top - s));
        ops.insert(ops.end(), line.begin(), line.end());
    }
    ops.push_back(operation("Q"));
    return ops;
}

}  // namespace fields
