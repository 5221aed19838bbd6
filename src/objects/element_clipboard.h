#pragma once
// Page elements copied or cut, waiting to be pasted.

#include <cstdint>
#include <string_view>

#include "pdf/bytes.h"
#include "pdf/page_elements.h"

namespace pdf {

// The text a copy of page elements puts on the system clipboard; pasting exactly this text back
// pastes the elements (any other text belongs to whatever field takes it).
inline constexpr std::string_view kCopiedElementsMarker = "PDF-Zoxa : éléments de page copiés";

struct ElementClipboard {
    Bytes objects_pdf;      // a one-page PDF holding the copied page objects
    Bytes annotations_pdf;  // the copied annotations, kept in an object-model document
    Rect bounds;            // union of the copied elements' rectangles
    std::uint64_t source_page = 0;
};

}  // namespace pdf
