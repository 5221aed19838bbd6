#include <qpdf/QPDFPageDocumentHelper.hh>

#include "annotations/annotation_removal.h"
#include "annotations/redaction.h"
#include "pdf/object_model.h"

// pdf::remove_redacted_annotations and the zone helpers: after MuPDF rewrote the page content,
// the annotations over the zones leave the file, and what they said with them.

namespace pdf {

PendingRedaction normalized_zone(PendingRedaction zone) {
    Rect& r = zone.rect;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.bottom > r.top) std::swap(r.bottom, r.top);
    return zone;
}

Result<Bytes> remove_redacted_annotations(const Bytes& file, const std::vector<PendingRedaction>& zones) {
    return catch_object_model_errors([&]() -> Result<Bytes> {
        QPDF q;
        q.setSuppressWarnings(true);
        q.processMemoryFile("redaction", reinterpret_cast<const char*>(file.data()), file.size());
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(q).getAllPages();
        RemovedSet removed;
        std::vector<QPDFObjectHandle> removed_inline;
        bool any = false;
        for (std::size_t index = 0; index < pages.size(); ++index) {
            std::vector<Rect> page_zones;
            for (const PendingRedaction& zone : zones) {
                if (zone.page == index) page_zones.push_back(normalized_zone(zone).rect);
            }
            if (page_zones.empty()) continue;
            QPDFObjectHandle page = pages[index].getObjectHandle();
            const auto meets = [&](std::size_t, QPDFObjectHandle annotation) {
                return rect_meets_zones(annotation, page_zones);
            };
            any = remove_page_annotations(page, meets, removed, removed_inline) || any;
        }
        if (!any) return file;
        finish_removal(q, removed, removed_inline);
        return write_pdf(q, file.size());
    });
}

}  // namespace pdf
