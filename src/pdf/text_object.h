#pragma once
// Creating text on a page through the engine.

#include <string_view>

#include "pdf/app_error.h"
#include "pdf/engine.h"

namespace pdf {

// Creates a text object of `text` in the loaded `font` at `size`, translated to (x, y), and adds it
// to `page` (of `document`). Returns the object, which the page now owns; on failure nothing is
// left behind.
Result<FPDF_PAGEOBJECT> new_text_object(FPDF_DOCUMENT document, FPDF_PAGE page, float x, float y, FPDF_FONT font,
                                        std::string_view text, float size);

}  // namespace pdf
