#pragma once
// One element of a page drawn alone, for the canvas to show it apart while it is dragged.

#include <cstddef>
#include <cstdint>

#include "pdf/app_error.h"
#include "pdf/document.h"

namespace annotations {

// One page object alone (`page_object`) or one annotation alone, on a transparent background,
// rendered from a temporary copy; the document itself is not touched.
pdf::Result<pdf::RenderedPage> render_annotation_layer(const Document& document, std::size_t page, bool page_object,
                                                       std::uint64_t index, float width);

}  // namespace annotations
