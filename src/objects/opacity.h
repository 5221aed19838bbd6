#pragma once
// The opacity of page objects: reading one object's and setting it for several, and, beneath
// both, the fill opacity the page's content gives each image it draws.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/bytes.h"

class Document;

namespace objects {

// The opacity (0 … 1) of any page object: for an image, the fill opacity in force where the
// page's content draws it; for the others, the alpha of their fill colour. Reads only.
pdf::Result<float> image_opacity(const Document& document, std::size_t page, std::uint64_t object);
// Sets the fill and stroke opacity of the listed objects to `opacity` (kept within 0.05 … 1)
// as one undo step, their colours kept; an object whose paint the engine cannot keep fails
// the whole change, which then leaves the document as it was.
pdf::Status set_opacity(Document& document, std::size_t page, const std::vector<std::uint64_t>& objects,
                        float opacity);

}  // namespace objects

namespace pdf {

// For page `index` of `file`: the fill opacity ("ca" of the graphics state selected with gs) in
// force at each image the page's own content draws, in drawing order: image XObjects drawn with
// Do and inline images alike, so that entry n belongs to the engine's n-th image object. Form
// XObjects are not entered. Values are kept within 0 … 1. Never fails: what cannot be read
// shortens the list or leaves it empty.
std::vector<float> image_fill_opacities(const Bytes& file, std::size_t index);

}  // namespace pdf
