#pragma once
// Redaction: zones marked on pages, and the stages that remove for good what lies under them.
//
//   1. prepare_for_redaction: painted paths reaching into a zone are cut at its edges, keeping
//      what lies outside (MuPDF would keep them whole under its black box), and text positions
//      are made absolute so that removing text cannot move the text after it;
//   2. MuPDF removes the text under the zones, blanks image pixels under them and paints black
//      boxes over them, in a document made of the zones' pages alone, whose redacted content then
//      replaces that of the original pages (redact_pdf, redaction_pages.h);
//   3. the object model takes out the annotations that meet a zone, with their pop-ups, their
//      fields and their text (remove_redacted_annotations).
//
// Everything works on whole files in memory; nothing is written to disk.

#include <cstdint>
#include <span>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "pdf/app_error.h"
#include "pdf/bytes.h"
#include "pdf/page_elements.h"

namespace pdf {

// One zone: a rectangle in the user space of a page (before its rotation and crop box), and the
// page's 0-based index.
struct PendingRedaction {
    std::uint64_t page = 0;
    Rect rect;
};

// The zone with its corners in order (left ≤ right, bottom ≤ top), however it was drawn.
PendingRedaction normalized_zone(PendingRedaction zone);

// The normalised rectangles of the zones of page `page`, in list order.
std::vector<Rect> zones_of_page(const std::vector<PendingRedaction>& zones, std::uint64_t page);

struct RedactionOutcome {
    Bytes file;
    std::uint64_t count = 0;  // zones that met their page's crop box and were applied
};

// Applies the zones to a PDF file. An empty list, or zones all outside their pages' crop boxes,
// give the input back with a count of 0. Fails with "zone de caviardage invalide (coordonnée non
// finie)", "page {} inexistante pour le caviardage", MuPDF's error or the object model's.
Result<RedactionOutcome> redact_pdf(const Bytes& file, const std::vector<PendingRedaction>& zones);

// Stage 1: the file with the paths that reach into a zone cut at its edges in the content of the
// zones' pages and of the forms they draw (a form another page also draws is copied first), and
// each text object's first positioning made absolute. The input itself when nothing changed.
// Fails with "contenu illisible sous une zone en page(s) {} (ses tracés resteraient dans le
// fichier)" when content that may draw under a zone cannot be read; page k of `file` is named as
// page `numbering[k]` + 1 of the document it came from (as page k + 1 when `numbering` is empty).
Result<Bytes> prepare_for_redaction(const Bytes& file, const std::vector<PendingRedaction>& zones,
                                    std::span<const std::uint64_t> numbering = {});

// Stage 3: the file without the annotations whose rectangle meets a zone of their page. The input
// itself when none does.
Result<Bytes> remove_redacted_annotations(const Bytes& file, const std::vector<PendingRedaction>& zones);
// The same on a parsed document whose pages, in order, are `pages`: returns whether any annotation
// went. Throws qpdf's exceptions.
bool remove_zone_annotations(QPDF& q, const std::vector<QPDFPageObjectHelper>& pages,
                             const std::vector<PendingRedaction>& zones);

}  // namespace pdf
