#pragma once
// Engine-side helpers for one annotation handle: reading string entries, and the writes every
// annotation the program creates through the engine receives (dates, rectangle, Print flag).
// Each helper makes engine calls only, one at a time (each takes the engine lock itself).

#include <optional>
#include <string>

#include "annotations/annotation_types.h"
#include "pdf/app_error.h"
#include "pdf/document.h"
#include "pdf/engine.h"
#include "pdf/engine_handles.h"

namespace pdf {

// Object types the engine reports for an annotation entry.
inline constexpr int kEngineObjectString = 3;
inline constexpr int kEngineObjectName = 4;
inline constexpr int kEngineObjectStream = 7;

// A string entry of the annotation as UTF-8; absent when missing, empty, or of another kind.
// With `name_or_stream`, a name or a stream also counts (the engine gives a name without slash).
std::optional<std::string> annotation_string(FPDF_ANNOTATION annotation, const char* key,
                                             bool name_or_stream = false);

// Writes `key` ("M", "CreationDate") as the current UTC time; an engine error when refused.
Status write_date(FPDF_ANNOTATION annotation, const char* key);

// Writes the rectangle normalised, then /M again. Refuses a rectangle that is not finite (the
// engine would write it as it is) with the engine error of this step.
Status write_rect(FPDF_ANNOTATION annotation, const Rect& rect);

// Sets the Print flag, so that other viewers print the annotation and flattening keeps it.
Status write_print_flag(FPDF_ANNOTATION annotation);

// True when every coordinate is finite.
bool is_finite(const Rect& rect);

// The rectangle with left ≤ right and bottom ≤ top.
Rect normalized(const Rect& rect);

// Creates an annotation of `subtype` on the page with its dates and the Print flag, runs `fill`
// (a callable taking the FPDF_ANNOTATION and returning Status) on it, then regenerates the page
// content, all as one change of the document.
template <typename Fill>
Status create_engine_annotation(Document& document, std::size_t page_index, int subtype, Fill&& fill) {
    return document.edit(false, [&]() -> Status {
        auto page = document.edit_page(page_index);
        if (!page) return fail(page.error());
        const PdfiumApi& api = engine();
        AnnotationHandle annotation(api.FPDFPage_CreateAnnot(page->get(), subtype));
        if (!annotation) return fail(engine_error("création de l'annotation"));
        if (auto done = write_date(annotation.get(), "M"); !done) return done;
        if (auto done = write_date(annotation.get(), "CreationDate"); !done) return done;
        if (auto done = fill(annotation.get()); !done) return done;
        if (auto done = write_print_flag(annotation.get()); !done) return done;
        annotation.reset();
        if (!api.FPDFPage_GenerateContent(page->get())) return fail(engine_error("contenu de la page"));
        return {};
    });
}

}  // namespace pdf
