/*
 * Annotations are removed in two passes: each page with zones is scanned once, adding to removal
 * records shared by the pages, then one closing step over the document uses those records.
 * redact_pdf runs this on the document it has already parsed, while the byte-level entry point
 * parses and writes around it.
 */
#include <algorithm>

#include <qpdf/QPDFPageDocumentHelper.hh>

#include "annotations/annotation_removal.h"
#include "annotations/redaction.h"
#include "pdf/object_model.h"

// pdf::remove_redacted_annotations and the zone helpers: after MuPDF rewrote the page content,
// the annotations over the zones leave the file, and what they said with them.

namespace pdf {

PendingRedaction normalized_zone(PendingRedaction zone) {
    Rect& r = zone.rect;
    // Corners drawn from 300 to 100 become 100 to 300; equal corners stay, leaving an empty
    // rectangle.
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.bottom > r.top) std::swap(r.bottom, r.top);
    return zone;
}

std::vector<Rect> zones_of_page(const std::vector<PendingRedaction>& zones, std::uint64_t page) {
    std::vector<Rect> out;
    for (const PendingRedaction& zone : zones) {
        if (zone.page == page) out.push_back(normalized_zone(zone).rect);
    }
    return out;
}

bool remove_zone_annotations(QPDF& q, const std::vector<QPDFPageObjectHelper>& pages,
                             const std::vector<PendingRedaction>& zones) {
    RemovedSet removed;
    std::vector<QPDFObjectHandle> removed_inline;
    bool any = false;
    std::vector<std::uint64_t> zone_pages;
    for (const PendingRedaction& zone : zones) zone_pages.push_back(zone.page);
    // unique drops only adjacent repeats, hence the sort: zones on pages 4, 1, 4 give 1, 4.
    std::sort(zone_pages.begin(), zone_pages.end());
    zone_pages.erase(std::unique(zone_pages.begin(), zone_pages.end()), zone_pages.end());
    for (std::uint64_t index : zone_pages) {
        // An index past the last page is skipped here, not reported.
        if (index >= pages.size()) continue;
        const std::vector<Rect> page_zones = zones_of_page(zones, index);
        const auto meets = [&](std::size_t, QPDFObjectHandle annotation) {
            return rect_meets_zones(annotation, page_zones);
        };
        // The call stands left of ||, so a hit on one page cannot short-circuit the removal on
        // later ones.
        any = remove_page_annotations(pages[index].getObjectHandle(), meets, removed, removed_inline) || any;
    }
    if (any) finish_removal(q, removed, removed_inline);
    return any;
}

Result<Bytes> remove_redacted_annotations(const Bytes& file, const std::vector<PendingRedaction>& zones) {
    return catch_object_model_errors([&]() -> Result<Bytes> {
        QPDF q;
        q.setSuppressWarnings(true);
        q.processMemoryFile("redaction", reinterpret_cast<const char*>(file.data()), file.size());
        if (!remove_zone_annotations(q, QPDFPageDocumentHelper(q).getAllPages(), zones)) return file;
        return write_pdf(q, file.size());
    });
}

}  // namespace pdf
