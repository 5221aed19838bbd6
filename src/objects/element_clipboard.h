#pragma once
// Page elements copied or cut, waiting to be pasted.

#include <cstdint>

#include "pdf/bytes.h"
#include "pdf/page_elements.h"

namespace pdf {

struct ElementClipboard {
    Bytes objects_pdf;      // a one-page PDF holding the copied page objects
    Bytes annotations_pdf;  // the copied annotations, kept in an object-model document
    Rect bounds;            // union of the copied elements' rectangles
    std::uint64_t source_page = 0;
};

}  // namespace pdf
