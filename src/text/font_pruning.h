#pragma once
// Dropping the fonts and graphics states a page's content no longer selects (an edited
// paragraph's old subsets, and the states the engine makes anew at each edit): as a step of a
// change to the document, and on a parsed file, its core, also run inside the restoration pass of
// a protected edit so that a protected paragraph commit parses and writes the file once.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/content.h"
#include "pdf/file_update.h"

class Document;

namespace text {

// Drops from the page's /Font and /ExtGState the entries its content no longer selects, and the
// objects nothing refers to any more. A step of a running change: call it inside Document::edit.
pdf::Status prune_page_fonts(Document& document, std::size_t page);

// Removes from `page`'s /Font and /ExtGState the entries its content does not select when that
// frees objects of `q`. True when it did (the file is then worth writing); false with `q` unchanged otherwise.
// Errors are the object model's; `q` is unchanged then too. With `update`, what still refers to
// what is read from the file's bytes instead of every object of `q`, and the changed object is
// named there.
// `content`: what the page draws, as operations, when the caller has it (a content stream
// written through `update` cannot be read back through `q`); else it is read from the page.
pdf::Result<bool> prune_page_fonts_in(QPDF& q, QPDFObjectHandle page, pdf::FileUpdate* update = nullptr,
                                      const std::vector<pdf::ContentOperation>* content = nullptr);

}  // namespace text
