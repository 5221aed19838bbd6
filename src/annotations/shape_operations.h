#pragma once
// The program's own shapes on a page (include annotations/shapes.h for the geometry). Each adds
// one annotation as one undo step, drawn with the stroke width and opacity the caller passes (the
// window's settings for new shapes); "Forme illisible." for a value that is not finite, before
// any change.

#include <cstddef>
#include <vector>

#include "annotations/rotation.h"
#include "annotations/shapes.h"
#include "pdf/app_error.h"
#include "pdf/colour.h"
#include "pdf/page_elements.h"

class Document;

namespace annotations {

// A rectangle or ellipse box; false (nothing done) for an ellipse under 1 point either way. A
// rectangle under 1 point is made by the engine as a plain Square, without the marker.
pdf::Result<bool> add_box_shape(Document& document, std::size_t page, bool ellipse, const pdf::Rect& box,
                                const pdf::Rgb& colour, float stroke_width, float opacity);
// A freehand drawing, its width clamped to 0.5 … 30; false (nothing done) when no stroke holds
// two distinct consecutive points.
pdf::Result<bool> add_ink(Document& document, std::size_t page, const std::vector<shapes::Stroke>& strokes,
                          const pdf::Rgb& colour, float width, float opacity);
// Any shape, with the width as passed.
pdf::Status add_shape(Document& document, std::size_t page, shapes::ShapeGeometry geometry, const pdf::Rgb& colour,
                      float width, float opacity);
// Rebuilds a program-made shape with the changes: moved, resized, recoloured, restyled or turned;
// "Forme illisible." for any other annotation.
pdf::Status update_shape_annotation(Document& document, std::size_t page, std::size_t index,
                                    const pdf::AnnotationEdit& edit);

}  // namespace annotations
