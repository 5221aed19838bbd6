#pragma once
// Dropping the fonts a page's content no longer selects, on a parsed file: the core of
// Document::prune_page_fonts, also run inside the restoration pass of a protected edit so that a
// protected paragraph commit parses and writes the file once.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/app_error.h"
#include "pdf/file_update.h"

namespace text {

// Removes from `page`'s /Font the fonts its content does not select when that frees objects of
// `q`. True when it did (the file is then worth writing); false with `q` unchanged otherwise.
// Errors are the object model's; `q` is unchanged then too. With `update`, what still refers to
// what is read from the file's bytes instead of every object of `q`, and the changed object is
// named there.
pdf::Result<bool> prune_page_fonts_in(QPDF& q, QPDFObjectHandle page, pdf::FileUpdate* update = nullptr);

}  // namespace text
