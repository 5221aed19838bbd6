/*
 * Reads and writes single entries of an annotation through the PDFium handle its caller holds
 * open. The writers turn a refusal by the engine into an error naming the step, while the reader
 * answers with an absent value instead. write_rect builds on the others: it checks the rectangle,
 * orders its sides, stores it and then stamps /M through write_date.
 */
#include "annotations/engine_annotation.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "annotations/pdf_numbers.h"
#include "pdf/pdf_strings.h"
#include "pdf/text_encoding.h"
#include "platform/utf8.h"

namespace pdf {

std::optional<std::string> annotation_string(FPDF_ANNOTATION annotation, const char* key, bool name_or_stream) {
    const PdfiumApi& api = engine();
    if (!api.FPDFAnnot_HasKey(annotation, key)) return std::nullopt;
    const int type = api.FPDFAnnot_GetValueType(annotation, key);
    // The type is checked before the text is fetched, so an entry of another kind reads as absent.
    const bool accepted = type == kEngineObjectString ||
                          (name_or_stream && (type == kEngineObjectName || type == kEngineObjectStream));
    if (!accepted) return std::nullopt;
    // The engine counts `size` in bytes, although the buffer holds UTF-16 units.
    std::string text = engine_text([&](void* buffer, unsigned long size) {
        return api.FPDFAnnot_GetStringValue(annotation, key, static_cast<FPDF_WCHAR*>(buffer), size);
    });
    if (text.empty()) return std::nullopt;
    return text;
}

Status write_date(FPDF_ANNOTATION annotation, const char* key) {
    // Kept in a local because the engine reads the text through a bare pointer, up to its
    // terminating zero.
    const std::u16string date = platform::utf8_to_utf16(format_pdf_date(std::chrono::system_clock::now()));
    if (!engine().FPDFAnnot_SetStringValue(annotation, key, reinterpret_cast<FPDF_WIDESTRING>(date.c_str()))) {
        return fail(engine_error("date de l'annotation"));
    }
    return {};
}

bool is_finite(const Rect& rect) {
    return std::isfinite(rect.left) && std::isfinite(rect.bottom) && std::isfinite(rect.right) && std::isfinite(rect.top);
}

// Left 50 and right 10 become left 10 and right 50; the vertical sides are ordered the same way.
Rect normalized(const Rect& rect) {
    return {std::min(rect.left, rect.right), std::min(rect.bottom, rect.top), std::max(rect.left, rect.right),
            std::max(rect.bottom, rect.top)};
}

Status write_rect(FPDF_ANNOTATION annotation, const Rect& rect) {
    // Checked before normalising, since min and max give no meaningful order once a coordinate is
    // NaN.
    if (!is_finite(rect)) return fail(engine_error("rectangle de l'annotation non fini"));
    const Rect n = normalized(rect);
    // The engine's rectangle record is left, top, right, bottom.
    FS_RECTF record{without_negative_zero(n.left), without_negative_zero(n.top), without_negative_zero(n.right),
                    without_negative_zero(n.bottom)};
    if (!engine().FPDFAnnot_SetRect(annotation, &record)) return fail(engine_error("rectangle de l'annotation"));
    // Reached only once the rectangle is stored; if the date is then refused, the call fails with
    // the new rectangle already in place.
    return write_date(annotation, "M");
}

Status write_print_flag(FPDF_ANNOTATION annotation) {
    const PdfiumApi& api = engine();
    // The flag is OR-ed into the current ones, so flags set earlier survive.
    if (!api.FPDFAnnot_SetFlags(annotation, api.FPDFAnnot_GetFlags(annotation) | pdfium::kAnnotFlagPrint)) {
        return fail(engine_error("indicateurs de l'annotation"));
    }
    return {};
}

}  // namespace pdf
