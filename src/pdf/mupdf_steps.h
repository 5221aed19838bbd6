#pragma once
// Steps shared by the MuPDF sequences (redaction, the repair of damaged files). They throw
// MuPDF's way (longjmp) and are called only inside the caller's fz_try, whose fz_catch sees their
// errors; they drop what they made themselves on either path, so the caller keeps only what they
// return.

#include <cstddef>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace pdf {

// The document read from a copy of `size` bytes at `data` (MuPDF repairs what it cannot read as
// written). The caller drops it with pdf_drop_document.
pdf_document* mupdf_open_copy(fz_context* ctx, const unsigned char* data, std::size_t size);

// The whole document written with `options` into a new buffer of at first `capacity` bytes. The
// caller drops it with fz_drop_buffer.
fz_buffer* mupdf_write_to_buffer(fz_context* ctx, pdf_document* doc, const pdf_write_options& options,
                                 std::size_t capacity);

}  // namespace pdf
