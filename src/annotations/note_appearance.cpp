#include "annotations/note_appearance.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "annotations/appearance_streams.h"
#include "annotations/rotation.h"
#include "pdf/content.h"
#include "platform/utf8.h"

namespace pdf {

namespace {

constexpr Rgb kNoteYellow{255, 255, 0};
// The engine's mode for the normal appearance.
constexpr FPDF_ANNOT_APPEARANCEMODE kNormalAppearance = 0;

// The icon in the box `left`, `bottom`, `w`, `h`, in the user space the stream draws in: the
// sheet filled with the colour and outlined in dark grey, its top right corner folded down, three
// lines of text. The lines keep to the middle of the sheet: its edges show the colour alone.
std::vector<ContentOperation> note_icon(float left, float bottom, float w, float h, Rgb colour, bool with_opacity) {
    const auto x = [&](double u) { return left + u * w; };
    const auto y = [&](double v) { return bottom + v * h; };
    const double line = std::clamp(std::min(w, h) / 18.0, 0.5, 2.0);
    std::vector<ContentOperation> ops = {operation("q")};
    if (with_opacity) ops.push_back(operation("gs", {Operand::name("GS")}));
    const std::vector<ContentOperation> sheet = {
        operation("rg", {colour.r / 255.0, colour.g / 255.0, colour.b / 255.0}),
        operation("RG", {0.25, 0.25, 0.25}),
        operation("w", {line}),
        operation("j", {1}),
        operation("m", {x(0.1), y(0.05)}),
        operation("l", {x(0.9), y(0.05)}),
        operation("l", {x(0.9), y(0.72)}),
        operation("l", {x(0.67), y(0.95)}),
        operation("l", {x(0.1), y(0.95)}),
        operation("h"),
        operation("B"),
        operation("m", {x(0.67), y(0.95)}),
        operation("l", {x(0.67), y(0.72)}),
        operation("l", {x(0.9), y(0.72)}),
        operation("S"),
    };
    ops.insert(ops.end(), sheet.begin(), sheet.end());
    for (const auto& [from, to, at] : {std::tuple{0.25, 0.58, 0.72}, {0.25, 0.75, 0.5}, {0.25, 0.75, 0.28}}) {
        ops.push_back(operation("m", {x(from), y(at)}));
        ops.push_back(operation("l", {x(to), y(at)}));
    }
    ops.push_back(operation("S"));
    ops.push_back(operation("Q"));
    return ops;
}

}  // namespace

bool is_note(QPDFObjectHandle annotation) {
    QPDFObjectHandle subtype = annotation.getKey("/Subtype");
    return subtype.isName() && subtype.getName() == "/Text";
}

Status write_note_appearance(QPDF& document, QPDFObjectHandle note) {
    const auto rect = rect_from_array(note.getKey("/Rect"));
    if (!rect) return fail(pdf::AppError::from_object_model("rectangle de la note illisible"));
    const float w = std::max(rect->right - rect->left, 1.0f);
    const float h = std::max(rect->top - rect->bottom, 1.0f);
    const Rgb colour = read_colour_components(note.getKey("/C"), 0).value_or(kNoteYellow);
    QPDFObjectHandle opacity = note.getKey("/CA");
    const bool translucent = opacity.isNumber() && opacity.getNumericValue() < 1;
    auto content = encode_content(note_icon(0, 0, w, h, colour, translucent));
    if (!content) return fail(content.error());
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    if (translucent) {
        QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
        states.replaceKey("/GS", opacity_state(opacity));
        resources.replaceKey("/ExtGState", states);
    }
    auto form = new_form(document, *content, w, h, resources);
    if (!form) return fail(form.error());
    QPDFObjectHandle appearances = QPDFObjectHandle::newDictionary();
    appearances.replaceKey("/N", *form);
    note.replaceKey("/AP", appearances);
    return {};
}

Status set_note_appearance(FPDF_ANNOTATION note, const Rect& rect, Rgb colour) {
    // The engine bounds the stream by the rectangle itself: the drawing is placed in page space.
    const float w = std::max(rect.right - rect.left, 1.0f);
    const float h = std::max(rect.top - rect.bottom, 1.0f);
    auto content = encode_content(note_icon(rect.left, rect.bottom, w, h, colour, false));
    if (!content) return fail(content.error());
    const std::u16string text = platform::utf8_to_utf16(std::string(content->begin(), content->end()));
    if (!engine().FPDFAnnot_SetAP(note, kNormalAppearance, reinterpret_cast<FPDF_WIDESTRING>(text.c_str()))) {
        return fail(engine_error("apparence de la note"));
    }
    return {};
}

}  // namespace pdf
