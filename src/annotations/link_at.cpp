#include "annotations/link_operations.h"

#include <cmath>

#include "annotations/annotation_types.h"
#include "platform/utf8.h"
#include "pdf/document.h"

// annotations::link_at: where the link under a point leads, for the Main tool's clicks on links.

namespace {

bool contains(const FS_RECTF& r, float x, float y) {
    // Comparisons with NaN are false: a NaN coordinate never hits.
    return std::fmin(r.left, r.right) <= x && x <= std::fmax(r.left, r.right) && std::fmin(r.bottom, r.top) <= y &&
           y <= std::fmax(r.bottom, r.top);
}

std::optional<pdf::LinkTarget> page_of(FPDF_DOCUMENT document, FPDF_DEST destination) {
    if (!destination) return std::nullopt;
    const int index = pdf::engine().FPDFDest_GetDestPageIndex(document, destination);
    if (index < 0) return std::nullopt;
    return pdf::LinkTarget{pdf::LinkTarget::Page{static_cast<std::size_t>(index)}};
}

// Bytes of a URI as text: UTF-8 when they are valid UTF-8, otherwise read as ISO 8859-1, so an
// address is never dropped for its encoding.
std::string uri_text(std::string_view bytes) {
    return platform::is_valid_utf8(bytes) ? std::string(bytes) : platform::latin1_to_utf8(bytes);
}

pdf::Result<std::string> uri_of(FPDF_DOCUMENT document, FPDF_ACTION action) {
    const pdf::PdfiumApi& api = pdf::engine();
    const unsigned long length = api.FPDFAction_GetURIPath(document, action, nullptr, 0);
    if (length == 0) return pdf::fail(pdf::engine_error("adresse du lien illisible"));
    std::string buffer(length, '\0');
    if (api.FPDFAction_GetURIPath(document, action, buffer.data(), length) != length ||
        buffer.find('\0') != length - 1) {
        return pdf::fail(pdf::engine_error("adresse du lien illisible"));
    }
    buffer.pop_back();
    return uri_text(buffer);
}

}  // namespace

namespace annotations {

pdf::Result<std::optional<pdf::LinkTarget>> link_at(const Document& document, std::size_t page_index, float x,
                                                    float y) {
    auto page = document.page(page_index);
    if (!page) return pdf::fail(page.error());
    const pdf::PdfiumApi& api = pdf::engine();
    // From the annotation drawn last: the link on top is the one the user points at.
    const int count = api.FPDFPage_GetAnnotCount(page->get());
    for (int i = count - 1; i >= 0; --i) {
        pdf::AnnotationHandle annotation(api.FPDFPage_GetAnnot(page->get(), i));
        if (!annotation) break;
        if (api.FPDFAnnot_GetSubtype(annotation.get()) != pdf::pdfium::kAnnotLink) continue;
        FS_RECTF rect{};
        if (!api.FPDFAnnot_GetRect(annotation.get(), &rect)) return pdf::fail(pdf::engine_error("rectangle du lien"));
        if (!contains(rect, x, y)) continue;
        if (!api.FPDFAnnot_HasKey(annotation.get(), "Dest") && !api.FPDFAnnot_HasKey(annotation.get(), "A")) {
            return pdf::LinkTarget{pdf::LinkTarget::Nowhere{}};
        }
        FPDF_LINK link = api.FPDFAnnot_GetLink(annotation.get());
        if (!link) return pdf::fail(pdf::engine_error("lien de l'annotation"));

        if (FPDF_ACTION action = api.FPDFLink_GetAction(link)) {
            const unsigned long type = api.FPDFAction_GetType(action);
            if (type == pdf::pdfium::kActionGoTo) {
                if (auto target = page_of(document.handle(), api.FPDFAction_GetDest(document.handle(), action))) {
                    return target;
                }
            } else if (type == pdf::pdfium::kActionUri) {
                auto uri = uri_of(document.handle(), action);
                if (!uri) return pdf::fail(uri.error());
                return pdf::LinkTarget{pdf::LinkTarget::WebAddress{std::move(*uri)}};
            }
        }
        // The link on top answers alone: one without a usable target does not hand the click to
        // a link it covers.
        return page_of(document.handle(), api.FPDFLink_GetDest(document.handle(), link));
    }
    return std::optional<pdf::LinkTarget>{};
}

}  // namespace annotations
