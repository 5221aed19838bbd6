#pragma once
// Page-object steps shared by the text block operations.

#include <cstdint>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/engine.h"

namespace pdf {

// Removes and destroys the page objects at `indices`, highest first so that the others keep
// their places; an index past the page's objects is the engine's error.
Status remove_page_objects(FPDF_PAGE page, std::vector<std::uint64_t> indices);

}  // namespace pdf
