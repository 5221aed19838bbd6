#pragma once
// The print-ready PDF: the selected pages placed as form objects on the faces of the sheets
// (print_document.cpp). The document itself is never changed: the imposition works on a private
// copy of it. The request comes from printing::selected_pages.

#include <cstddef>

#include "pdf/app_error.h"
#include "pdf/bytes.h"
#include "pdf/engine_handles.h"
#include "services/imposition.h"

class Document;

namespace services {

// A new engine document whose pages are the imposed sheet faces; with `one_face`, only face
// min(face, last face).
pdf::Result<pdf::DocumentHandle> impose_for_print(const Document& document, const printing::ImpositionRequest& request,
                                                  bool one_face, std::size_t face);
// The bytes of the imposed document, NumCopies recorded when two or more copies are asked.
pdf::Result<pdf::Bytes> print_pdf_bytes(const Document& document, const printing::ImpositionRequest& request);
// One face of the imposition rendered at `width` pixels (40 … 4000).
pdf::Result<printing::PrintPreviewImage> render_print_preview(const Document& document,
                                                              const printing::ImpositionRequest& request,
                                                              std::size_t face, float width);

}  // namespace services
