#pragma once
// Rendering a loaded page into RGBA pixels with the program's one set of render settings, for the
// page view and for the drag preview of a single element.

#include <cstdint>

#include "pdf/document.h"

namespace pdf {

enum class PageBackground : std::uint8_t {
    White,        // an ordinary page
    Transparent,  // one element alone, for drawing over another picture
};

// Renders `page` at `width` pixels (40 … 6000, rounded; the height follows the page's shown
// proportions, at most 12000 pixels), annotations included, then the form fields through `form`
// when given.
Result<RenderedPage> render_loaded_page(FPDF_PAGE page, FPDF_FORMHANDLE form, const PageGeometry& geometry,
                                        float width, PageBackground background);

}  // namespace pdf
