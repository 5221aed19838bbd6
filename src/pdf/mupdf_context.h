#pragma once
// The MuPDF context of the calling thread, shared by every use of MuPDF on that thread (redaction,
// the repair of damaged files). A MuPDF context may only be used by one thread at a time; giving
// each thread its own, sharing nothing, lets redaction run on a worker while the window's thread
// repairs a file it opens.

struct fz_context;

namespace pdf {

// Created on the thread's first use and dropped when the thread ends, with MuPDF's messages
// silenced (ours are reported as pdf::AppError); null when MuPDF could not create it.
fz_context* mupdf_context();

}  // namespace pdf
