#include "annotations/redaction.h"

#include <algorithm>
#include <cmath>

#include <qpdf/QPDFPageDocumentHelper.hh>

#include "annotations/redaction_mupdf.h"
#include "annotations/redaction_pages.h"
#include "pdf/object_model.h"

// pdf::redact_pdf: the zones' pages taken out of the file, redacted by MuPDF (redaction_mupdf.h)
// and put back (redaction_pages.h), then the annotations over the zones removed.

namespace pdf {

// Only the pages that hold zones go through MuPDF, as a document of their own: the rest of the
// file is neither read by MuPDF nor rewritten by it, so a zone on a large document costs what its
// page costs plus one write of the file by the object model.
Result<RedactionOutcome> redact_pdf(const Bytes& file, const std::vector<PendingRedaction>& zones) {
    if (zones.empty()) return RedactionOutcome{file, 0};
    std::vector<PendingRedaction> normalised;
    for (const PendingRedaction& zone : zones) {
        const Rect& r = zone.rect;
        if (!std::isfinite(r.left) || !std::isfinite(r.bottom) || !std::isfinite(r.right) || !std::isfinite(r.top)) {
            return fail(pdf::AppError::message("zone de caviardage invalide (coordonnée non finie)"));
        }
        normalised.push_back(normalized_zone(zone));
    }
    std::vector<std::uint64_t> pages;
    for (const PendingRedaction& zone : normalised) pages.push_back(zone.page);
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());

    return catch_object_model_errors([&]() -> Result<RedactionOutcome> {
        QPDF q;
        q.setSuppressWarnings(true);
        q.processMemoryFile("redaction", reinterpret_cast<const char*>(file.data()), file.size());
        const std::vector<QPDFPageObjectHelper> all_pages = QPDFPageDocumentHelper(q).getAllPages();
        for (const PendingRedaction& zone : normalised) {
            if (zone.page >= all_pages.size()) {
                return fail(pdf::AppError::format("page {} inexistante pour le caviardage", zone.page + 1));
            }
        }
        // The zones as they fall on the pages of the part: page k of the part is pages[k].
        std::vector<PendingRedaction> on_part = normalised;
        for (PendingRedaction& zone : on_part) {
            zone.page = static_cast<std::uint64_t>(std::lower_bound(pages.begin(), pages.end(), zone.page) - pages.begin());
        }
        std::vector<std::uint64_t> part_pages(pages.size());
        for (std::size_t k = 0; k < part_pages.size(); ++k) part_pages[k] = k;

        auto prepared = prepare_for_redaction(pages_alone(q, all_pages, pages), on_part, pages);
        if (!prepared) return fail(prepared.error());
        auto redacted = mupdf_redact(*prepared, on_part, part_pages);
        if (!redacted) return fail(redacted.error());
        if (redacted->count == 0) return RedactionOutcome{file, 0};

        take_back_pages(q, all_pages, pages, redacted->file);
        remove_zone_annotations(q, all_pages, normalised);
        return RedactionOutcome{write_pdf(q, file.size()), redacted->count};
    });
}

}  // namespace pdf
