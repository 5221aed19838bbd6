#pragma once
// Changing the stacking order of a document page's objects.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "objects/layers.h"
#include "pdf/app_error.h"

class Document;

namespace objects {

// Moves the listed page objects to the front, one step forward, one step backward or to the back
// as one undo step and returns their new indices in the given order. A move that changes nothing
// returns the list as given and records nothing.
pdf::Result<std::vector<std::uint64_t>> change_z_order(Document& document, std::size_t page,
                                                       const std::vector<std::uint64_t>& objects, pdf::LayerMove move);

}  // namespace objects
