#pragma once
// Page elements copied or cut, waiting to be pasted. The clipboard holds its own copies: it does
// not depend on the document it was copied from, which may change or close afterwards.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pdf/bytes.h"
#include "pdf/page_elements.h"

namespace pdf {

// The text a copy of page elements puts on the system clipboard; pasting exactly this text back
// pastes the elements (any other text belongs to whatever field takes it).
inline constexpr std::string_view kCopiedElementsMarker = "PDF-Zoxa : éléments de page copiés";

// The catalog key of the clipboard's annotation file that lists the copied annotations, in copy
// order (the file holds nothing else that matters).
inline constexpr std::string_view kCopiedAnnotationsKey = "/ZXCopiedAnnots";

struct ElementClipboard {
    // A one-page PDF: the source page with every page object that was not copied removed.
    std::optional<Bytes> objects_pdf;
    // A PDF 1.7 file holding copies of the annotation dictionaries (without their page, pop-up,
    // parent, reply target, destination and action) and of everything they refer to; its catalog
    // lists them under kCopiedAnnotationsKey.
    std::optional<Bytes> annotations_pdf;
    Rect bounds;  // union of the copied elements' rectangles, in points of the source page
};

// The entries of a list naming annotations, then those naming page objects, each in list order.
std::vector<std::uint64_t> selected_annotation_indices(const std::vector<ElementRef>& elements);
std::vector<std::uint64_t> selected_object_indices(const std::vector<ElementRef>& elements);

}  // namespace pdf
