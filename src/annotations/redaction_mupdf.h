#pragma once
// The MuPDF stage of redaction: the content of pages filtered through MuPDF's content filter.
//
// MuPDF's own redaction (pdf_redact_page) removes a glyph when its font box (advance × ascent to
// descent) meets a zone, so a zone drawn just under a line takes the line with it. Here a glyph
// goes when its drawn outline, its ink, reaches into a zone: a first run of the page through a
// device of ours measures every glyph's ink, then the content filter asks, glyph by glyph, about
// the one drawn at the same place. Images drawn under a zone lose the pixels there (an inline
// image or a stencil mask that meets a zone goes whole), and a black box is painted over each
// zone, as MuPDF's redaction does.

#include <cstdint>
#include <vector>

#include "annotations/redaction.h"

namespace pdf {

// Redacts `file` (a document whose pages `pages`, ascending, hold the zones) and writes it whole
// anew, compressed and garbage-collected. The count is that of the zones that met their page's
// crop box; with 0 the file is not written (`file` of the outcome is empty). Zones must be
// normalised and finite and name pages of the file. Fails with MuPDF's error.
Result<RedactionOutcome> mupdf_redact(const Bytes& file, const std::vector<PendingRedaction>& zones,
                                      const std::vector<std::uint64_t>& pages);

}  // namespace pdf
