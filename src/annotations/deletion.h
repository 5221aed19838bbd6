#pragma once
// Annotations taken off their page, one undo step per call.

#include <cstddef>
#include <vector>

#include "pdf/app_error.h"

class Document;

namespace annotations {

// Deletes one annotation and the pop-up that shows its text. A widget also leaves the form's
// field tree. "Page {} inexistante" past the last page; the engine's error for an index past the
// page's last annotation.
pdf::Status delete_annotation(Document& document, std::size_t page, std::size_t index);
// The same for several annotations of one page at once (any order, repeats count once): the
// indices all name the annotations as listed before the call, whatever pop-ups go with them.
pdf::Status delete_annotations(Document& document, std::size_t page, std::vector<std::size_t> indices);

}  // namespace annotations
