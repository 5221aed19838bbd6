#include "annotations/annotation_types.h"
#include "annotations/engine_annotation.h"
#include "annotations/web_address.h"
#include "pdf/document.h"
#include "pdf/text_encoding.h"

// Document::add_note and Document::add_web_link: a Text or a Link annotation made through the
// engine, one undo step each. A blank text or address adds nothing and says so (false).

namespace {

// Creates an annotation of `subtype` on the page with its dates and the Print flag, runs `fill`
// on it, then regenerates the page content, all as one change.
template <typename Fill>
pdf::Status create_annotation(Document& document, std::size_t page_index, int subtype, Fill&& fill) {
    return document.edit(false, [&]() -> pdf::Status {
        auto page = document.edit_page(page_index);
        if (!page) return pdf::fail(page.error());
        const pdf::PdfiumApi& api = pdf::engine();
        pdf::AnnotationHandle annotation(api.FPDFPage_CreateAnnot(page->get(), subtype));
        if (!annotation) return pdf::fail(pdf::engine_error("création de l'annotation"));
        if (auto done = pdf::write_date(annotation.get(), "M"); !done) return done;
        if (auto done = pdf::write_date(annotation.get(), "CreationDate"); !done) return done;
        if (auto done = fill(annotation.get()); !done) return done;
        if (auto done = pdf::write_print_flag(annotation.get()); !done) return done;
        annotation.reset();
        if (!api.FPDFPage_GenerateContent(page->get())) return pdf::fail(pdf::engine_error("contenu de la page"));
        return {};
    });
}

}  // namespace

pdf::Result<bool> Document::add_note(std::size_t page_index, const pdf::Rect& rect, const std::string& contents,
                                     const pdf::Rgb& colour) {
    if (pdf::trim_unicode_space(contents).empty()) return false;
    if (!pdf::is_finite(rect)) return pdf::fail(pdf::engine_error("rectangle de l'annotation non fini"));
    auto done = create_annotation(*this, page_index, pdf::pdfium::kAnnotText, [&](FPDF_ANNOTATION note) -> pdf::Status {
        const pdf::PdfiumApi& api = pdf::engine();
        if (auto dated = pdf::write_date(note, "M"); !dated) return dated;
        // The text as typed: the trimming above only decides whether there is one.
        const std::u16string text = pdf::utf8_to_utf16(contents);
        if (!api.FPDFAnnot_SetStringValue(note, "Contents", reinterpret_cast<FPDF_WIDESTRING>(text.c_str()))) {
            return pdf::fail(pdf::engine_error("texte de la note"));
        }
        if (auto placed = pdf::write_rect(note, rect); !placed) return placed;
        if (!api.FPDFAnnot_SetColor(note, pdf::pdfium::kAnnotColor, colour.r, colour.g, colour.b, 255)) {
            return pdf::fail(pdf::engine_error("couleur de la note"));
        }
        return {};
    });
    if (!done) return pdf::fail(done.error());
    return true;
}

pdf::Result<bool> Document::add_web_link(std::size_t page_index, const pdf::Rect& rect, const std::string& address) {
    const std::string_view trimmed = pdf::trim_unicode_space(address);
    if (trimmed.empty()) return false;
    auto uri = pdf::web_address(trimmed);
    if (!uri) return pdf::fail(uri.error());
    if (!pdf::is_finite(rect)) return pdf::fail(pdf::engine_error("rectangle de l'annotation non fini"));
    auto done = create_annotation(*this, page_index, pdf::pdfium::kAnnotLink, [&](FPDF_ANNOTATION link) -> pdf::Status {
        if (!pdf::engine().FPDFAnnot_SetURI(link, uri->data())) return pdf::fail(pdf::engine_error("adresse du lien"));
        return pdf::write_rect(link, rect);
    });
    if (!done) return pdf::fail(done.error());
    return true;
}
