#include "annotations/markup_operations.h"

#include "annotations/annotation_types.h"
#include "annotations/engine_annotation.h"
#include "annotations/link_operations.h"
#include "annotations/note_appearance.h"
#include "annotations/web_address.h"
#include "pdf/document.h"
#include "pdf/unicode_space.h"
#include "platform/utf8.h"

// annotations::add_note and annotations::add_web_link: a Text or a Link annotation made through the
// engine, one undo step each. A blank text or address adds nothing and says so (false). The note
// gets the program's own icon in its colour.


namespace annotations {

pdf::Result<bool> add_note(Document& document, std::size_t page_index, const pdf::Rect& rect,
                           const std::string& contents, const pdf::Rgb& colour) {
    if (pdf::trim_unicode_space(contents).empty()) return false;
    if (!pdf::is_finite(rect)) return pdf::fail(pdf::engine_error("rectangle de l'annotation non fini"));
    auto done = pdf::create_engine_annotation(document, page_index, pdf::pdfium::kAnnotText, [&](FPDF_ANNOTATION note) -> pdf::Status {
        const pdf::PdfiumApi& api = pdf::engine();
        if (auto dated = pdf::write_date(note, "M"); !dated) return dated;
        // The text as typed: the trimming above only decides whether there is one.
        const std::u16string text = platform::utf8_to_utf16(contents);
        if (!api.FPDFAnnot_SetStringValue(note, "Contents", reinterpret_cast<FPDF_WIDESTRING>(text.c_str()))) {
            return pdf::fail(pdf::engine_error("texte de la note"));
        }
        if (auto placed = pdf::write_rect(note, rect); !placed) return placed;
        if (!api.FPDFAnnot_SetColor(note, pdf::pdfium::kAnnotColor, colour.r, colour.g, colour.b, 255)) {
            return pdf::fail(pdf::engine_error("couleur de la note"));
        }
        return pdf::set_note_appearance(note, pdf::normalized(rect), colour);
    });
    if (!done) return pdf::fail(done.error());
    return true;
}

pdf::Result<bool> add_web_link(Document& document, std::size_t page_index, const pdf::Rect& rect,
                               const std::string& address) {
    const std::string_view trimmed = pdf::trim_unicode_space(address);
    if (trimmed.empty()) return false;
    auto uri = pdf::web_address(trimmed);
    if (!uri) return pdf::fail(uri.error());
    if (!pdf::is_finite(rect)) return pdf::fail(pdf::engine_error("rectangle de l'annotation non fini"));
    auto done = pdf::create_engine_annotation(document, page_index, pdf::pdfium::kAnnotLink, [&](FPDF_ANNOTATION link) -> pdf::Status {
        if (!pdf::engine().FPDFAnnot_SetURI(link, uri->data())) return pdf::fail(pdf::engine_error("adresse du lien"));
        return pdf::write_rect(link, rect);
    });
    if (!done) return pdf::fail(done.error());
    return true;
}

}  // namespace annotations
