#pragma once
// Placing recognised words on their page: the mapping from the page as displayed to PDF page
// space, the text a standard font with WinAnsiEncoding can write, and the text layer itself.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/document.h"

namespace ocr {
struct OcrPageWords;
}  // namespace ocr

namespace pdf {

struct ViewPoint {
    float x = 0, y = 0;
    bool operator==(const ViewPoint&) const = default;
};
// Top-left, top-right, bottom-left, bottom-right.
using Quad = std::array<ViewPoint, 4>;

// Points of the displayed page (origin top-left, y downwards) in PDF page space.
ViewPoint view_point_to_page(ViewPoint point, const PageGeometry& geometry);
Quad view_quad_to_page(const Quad& quad, const PageGeometry& geometry);

// The text with every character WinAnsiEncoding lacks replaced by "?"; as many characters.
std::string win_ansi_sanitize(std::string_view utf8);

}  // namespace pdf

namespace services {

// The words as invisible Helvetica text over their page images, one undo step; the number of
// words written. Nothing changes on failure.
pdf::Result<std::uint64_t> add_ocr_text_layer(Document& document, const std::vector<ocr::OcrPageWords>& pages);

}  // namespace services
