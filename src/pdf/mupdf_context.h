#pragma once
// The process's one MuPDF context, shared by every use of MuPDF (redaction, the repair of damaged
// files). MuPDF is called from the main thread only.

struct fz_context;

namespace pdf {

// Created on first use and kept for the whole run, with MuPDF's messages silenced (ours are
// reported as pdf::AppError); null when MuPDF could not create it.
fz_context* mupdf_context();

}  // namespace pdf
