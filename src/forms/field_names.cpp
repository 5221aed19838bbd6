// forms::form_field_names: the names the engine gives the fields of every widget, which are
// also the names the annotation listing shows and fill_field matches.

#include "forms/form_operations.h"

#include <string>
#include <vector>

#include "pdf/document.h"
#include "pdf/pdfium_types.h"
#include "pdf/text_encoding.h"

namespace forms {

// The list has one entry per widget, not per field, so a name shown by three widgets appears three
// times. Callers that need distinct names must remove the repeats. A page that does not load is
// skipped and the others still count.
std::vector<std::string> form_field_names(const Document& document) {
    const pdf::PdfiumApi& api = pdf::engine();
    std::vector<std::string> names;
    for (std::size_t index = 0; index < document.page_count(); ++index) {
        auto page = document.page(index);
        if (!page) continue;
        const int count = api.FPDFPage_GetAnnotCount(page->get());
        for (int i = 0; i < count; ++i) {
            pdf::AnnotationHandle annotation(api.FPDFPage_GetAnnot(page->get(), i));
            if (!annotation) break;
            const int subtype = api.FPDFAnnot_GetSubtype(annotation.get());
            if (subtype != pdf::pdfium::kAnnotWidget && subtype != pdf::pdfium::kAnnotXfaWidget) continue;
            // The engine answers -1 for a widget it cannot tie to a form field.
            if (api.FPDFAnnot_GetFormFieldType(document.form_handle(), annotation.get()) == -1) continue;
            // With no buffer the call only returns the length in bytes, terminator included, so 0
            // means failure and not an empty name.
            if (api.FPDFAnnot_GetFormFieldName(document.form_handle(), annotation.get(), nullptr, 0) == 0) continue;
            names.push_back(pdf::engine_text([&](void* buffer, unsigned long size) {
                return api.FPDFAnnot_GetFormFieldName(document.form_handle(), annotation.get(), static_cast<FPDF_WCHAR*>(buffer),
                                                      size);
            }));
        }
    }
    return names;
}

}  // namespace forms
