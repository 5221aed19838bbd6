#pragma once
// Helpers shared by the image operations of this module.

#include <cstdint>

#include "pdf/app_error.h"
#include "pdf/engine_handles.h"
#include "pdf/page_elements.h"

namespace objects {

// The page object at `index`, or the engine's error past the end of the page's list. The page
// keeps owning it.
pdf::Result<FPDF_PAGEOBJECT> page_object(FPDF_PAGE page, std::uint64_t index);

// The page object at `index` when it is an image; the engine's error past the end of the list,
// "Cet objet n'est pas une image." for another kind. The page keeps owning the object.
pdf::Result<FPDF_PAGEOBJECT> image_object(FPDF_PAGE page, std::uint64_t index);

// False when an edge is infinite or not a number.
bool is_finite_rect(const pdf::Rect& rect);

}  // namespace objects
