#pragma once
// Bounds and hit tests of page elements. Read only; objects covering more than 0.8 of the page
// are its background and are not picked (images are, while the caller allows large images: the
// window does so while its selection filter is "Images"). Rectangles are in page space.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/page_elements.h"

class Document;

namespace annotations {

// The rectangle of a page object by its object index, or of an annotation by its index;
// "Annotation introuvable." for an annotation index the page does not list.
pdf::Result<pdf::Rect> element_rect(const Document& document, std::size_t page, pdf::ElementRefKind kind,
                                    std::uint64_t index);
// The bounds of the listed elements that still exist, in the given order.
pdf::Result<std::vector<pdf::ElementBounds>> element_rects(const Document& document, std::size_t page,
                                                           const std::vector<pdf::ElementRef>& elements);
// The elements of the allowed kinds lying wholly inside `selection` (edges included): page
// objects in drawing order, then annotations other than links, popups and form widgets.
pdf::Result<std::vector<pdf::ElementBounds>> elements_in_rect(const Document& document, std::size_t page,
                                                              const pdf::Rect& selection,
                                                              const std::vector<pdf::ElementKind>& allowed,
                                                              bool allow_large_images);
// The graphic object (path, shading, form XObject) drawn last under a page point.
pdf::Result<std::optional<pdf::ObjectHit>> object_at(const Document& document, std::size_t page, float x, float y);

}  // namespace annotations
