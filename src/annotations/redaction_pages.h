#pragma once
// Redaction at the cost of the redacted pages: the pages that hold zones are taken out into a
// document of their own, MuPDF redacts that small document, and the redacted content goes back
// into the original pages. The page objects themselves stay, so every link, bookmark, annotation
// and destination that points to them still does; a resource another page shares is copied for
// the redacted page, never altered for the others.
//
// These helpers may throw qpdf's exceptions: run them inside pdf::catch_object_model_errors.

#include <cstdint>
#include <span>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "pdf/bytes.h"

namespace pdf {

// A new file holding only the pages `indices` of `pages` (pages of `q`), in that order: their
// content, resources, boxes and rotation, without annotations. Written without object streams,
// every object stated plainly, so that MuPDF reads it whatever shape the original file has.
Bytes pages_alone(QPDF& q, const std::vector<QPDFPageObjectHelper>& pages, std::span<const std::uint64_t> indices);

// Puts the content and resources of the pages of `redacted` (a file made from pages_alone's
// output, page for page) into the pages `indices` of `pages`. The page's thumbnail goes: it
// shows what was redacted.
void take_back_pages(QPDF& q, const std::vector<QPDFPageObjectHelper>& pages, std::span<const std::uint64_t> indices,
                     const Bytes& redacted);

}  // namespace pdf
