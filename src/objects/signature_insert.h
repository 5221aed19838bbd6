#pragma once
// The remembered signature placed on a page as an image object, one undo step.

#include <cstddef>

#include "pdf/app_error.h"
#include "pdf/bytes.h"
#include "pdf/page_elements.h"

class Document;

namespace objects {

// The decoded image bytes as an image object filling `box`; "Impossible de lire l'image" over
// the decoder's reason for bytes that do not decode.
pdf::Status insert_signature(Document& document, std::size_t page, const pdf::Bytes& image, const pdf::Rect& box);

}  // namespace objects
