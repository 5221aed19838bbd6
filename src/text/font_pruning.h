#pragma once
// Dropping the fonts a page's content no longer selects, on a parsed file: the core of
// Document::prune_page_fonts, also run inside the restoration pass of a protected edit so that a
// protected paragraph commit parses and writes the file once.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <vector>

#include "pdf/app_error.h"
#include "pdf/content.h"
#include "pdf/file_update.h"

namespace text {

// Removes from `page`'s /Font the fonts its content does not select when that frees objects of
// `q`. True when it did (the file is then worth writing); false with `q` unchanged otherwise.
// Errors are the object model's; `q` is unchanged then too. With `update`, what still refers to
// what is read from the file's bytes instead of every object of `q`, and the changed object is
// named there.
// `content`: what the page draws, as operations, when the caller has it (a content stream
// written through `update` cannot be read back through `q`); else it is read from the page.
pdf::Result<bool> prune_page_fonts_in(QPDF& q, QPDFObjectHandle page, pdf::FileUpdate* update = nullptr,
                                      const std::vector<pdf::ContentOperation>* content = nullptr);

}  // namespace text
