#pragma once
// Reading the fill opacity the page's content gives each image it draws.

#include <cstddef>
#include <vector>

#include "pdf/bytes.h"

namespace pdf {

// For page `index` of `file`: the fill opacity ("ca" of the graphics state selected with gs) in
// force at each image the page's own content draws, in drawing order: image XObjects drawn with
// Do and inline images alike, so that entry n belongs to the engine's n-th image object. Form
// XObjects are not entered. Values are kept within 0 … 1. Never fails: what cannot be read
// shortens the list or leaves it empty.
std::vector<float> image_fill_opacities(const Bytes& file, std::size_t index);

}  // namespace pdf
