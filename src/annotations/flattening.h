#pragma once
// Annotations drawn into their pages.

#include "pdf/app_error.h"
#include "pdf/bytes.h"

class Document;

namespace annotations {

// Draws every annotation that draws something into its page, one undo step even when there is
// nothing to flatten. Links, hidden and non-printing annotations and those without an appearance
// stay annotations; the form keeps the fields whose widgets stay.
pdf::Status flatten_annotations(Document& document);

// The same on a copy of a file, in a document of its own: the flattened file. Any thread (its
// engine calls take the engine lock), so that the window's thread need not wait for it.
pdf::Result<pdf::Bytes> flatten_file(const pdf::Bytes& file);

}  // namespace annotations
