#include "annotations/markup_operations.h"

#include <cmath>

#include "annotations/annotation_types.h"
#include "annotations/engine_annotation.h"
#include "annotations/pdf_numbers.h"
#include "pdf/document.h"
#include "platform/utf8.h"

// annotations::add_markup: a text selection becomes one highlight, underline, strike-out or squiggly
// annotation through the engine, as one undo step.

namespace {

// Lines thinner than this (in either direction) are selection noise, not text.
constexpr float kMinLineExtent = 0.5f;

int engine_subtype(pdf::MarkupKind kind) {
    switch (kind) {
        case pdf::MarkupKind::Highlight: return pdf::pdfium::kAnnotHighlight;
        case pdf::MarkupKind::Underline: return pdf::pdfium::kAnnotUnderline;
        case pdf::MarkupKind::StrikeOut: return pdf::pdfium::kAnnotStrikeOut;
        case pdf::MarkupKind::Squiggly: return pdf::pdfium::kAnnotSquiggly;
    }
    return pdf::pdfium::kAnnotHighlight;
}

bool usable_line(const pdf::Rect& r) {
    // Written so that a NaN coordinate fails the test; an infinite one must not reach the file.
    return pdf::is_finite(r) && r.right - r.left > kMinLineExtent && r.top - r.bottom > kMinLineExtent;
}

// The quadrilateral of a rectangle as passed: upper left, upper right, lower left, lower right.
FS_QUADPOINTSF quad_of(const pdf::Rect& r) {
    const auto v = pdf::without_negative_zero;
    return {v(r.left), v(r.top), v(r.right), v(r.top), v(r.left), v(r.bottom), v(r.right), v(r.bottom)};
}

}  // namespace

namespace annotations {

pdf::Status add_markup(Document& document, std::size_t page_index, pdf::MarkupKind kind,
                       const std::vector<pdf::Rect>& lines, const pdf::Rect& bounds, const pdf::Rgb& colour,
                       const std::string& contents) {
    std::vector<pdf::Rect> quads;
    for (const pdf::Rect& line : lines) {
        if (usable_line(line)) quads.push_back(line);
    }
    if (quads.empty()) quads.push_back(bounds);
    // Nothing non-finite is written: refused before any change, as the engine step that would write it.
    if (!pdf::is_finite(bounds)) return pdf::fail(pdf::engine_error("rectangle de l'annotation non fini"));

    return document.edit(false, [&]() -> pdf::Status {
        auto page = document.edit_page(page_index);
        if (!page) return pdf::fail(page.error());
        const pdf::PdfiumApi& api = pdf::engine();

        pdf::AnnotationHandle annotation(api.FPDFPage_CreateAnnot(page->get(), engine_subtype(kind)));
        if (!annotation) return pdf::fail(pdf::engine_error("création de l'annotation"));
        if (auto done = pdf::write_date(annotation.get(), "M"); !done) return done;
        if (auto done = pdf::write_date(annotation.get(), "CreationDate"); !done) return done;
        if (auto done = pdf::write_rect(annotation.get(), bounds); !done) return done;
        if (!api.FPDFAnnot_SetColor(annotation.get(), pdf::pdfium::kAnnotColor, colour.r, colour.g, colour.b, 255)) {
            return pdf::fail(pdf::engine_error("couleur de l'annotation"));
        }
        if (auto done = pdf::write_date(annotation.get(), "M"); !done) return done;
        const std::u16string text = platform::utf8_to_utf16(contents);
        if (!api.FPDFAnnot_SetStringValue(annotation.get(), "Contents", reinterpret_cast<FPDF_WIDESTRING>(text.c_str()))) {
            return pdf::fail(pdf::engine_error("texte de l'annotation"));
        }
        if (auto done = pdf::write_print_flag(annotation.get()); !done) return done;
        for (const pdf::Rect& rect : quads) {
            FS_QUADPOINTSF quad = quad_of(rect);
            if (!api.FPDFAnnot_AppendAttachmentPoints(annotation.get(), &quad)) {
                return pdf::fail(pdf::engine_error("zones de l'annotation"));
            }
        }
        annotation.reset();
        if (!api.FPDFPage_GenerateContent(page->get())) return pdf::fail(pdf::engine_error("contenu de la page"));
        return {};
    });
}

}  // namespace annotations
