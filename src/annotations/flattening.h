#pragma once
// Annotations drawn into their pages.

#include "pdf/app_error.h"

class Document;

namespace annotations {

// Draws every annotation that draws something into its page, one undo step even when there is
// nothing to flatten. Links, hidden and non-printing annotations and those without an appearance
// stay annotations; the form keeps the fields whose widgets stay.
pdf::Status flatten_annotations(Document& document);

}  // namespace annotations
