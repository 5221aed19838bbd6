/*
 * Sorts engine page objects into element kinds and reduces the outline of each to an upright
 * rectangle with ordered edges. The kind decides which engine call supplies the bounds, and the
 * resulting rectangle can then be weighed against the page's area. Nothing is kept between calls.
 */
#include "pdf/page_object_bounds.h"

#include <algorithm>

#include "pdf/engine.h"

namespace pdf {

std::optional<ElementKind> page_object_kind(FPDF_PAGEOBJECT object) {
    switch (engine().FPDFPageObj_GetType(object)) {
        case pdfium::kPageObjectText: return ElementKind::TextBlock;
        case pdfium::kPageObjectImage: return ElementKind::Image;
        case pdfium::kPageObjectPath:
        case pdfium::kPageObjectShading:
        case pdfium::kPageObjectForm: return ElementKind::GraphicObject;
        default: return std::nullopt;
    }
}

std::optional<Rect> page_object_bounds(FPDF_PAGEOBJECT object, ElementKind kind) {
    const PdfiumApi& api = engine();
    if (kind == ElementKind::TextBlock || kind == ElementKind::Image) {
        FS_QUADPOINTSF quad{};
        if (!api.FPDFPageObj_GetRotatedBounds(object, &quad)) return std::nullopt;
        // Once rotated, no fixed corner is the lowest or leftmost, so all four are compared:
        // (5,0), (10,5), (5,10), (0,5) give 0, 0, 10, 10.
        return Rect{std::min({quad.x1, quad.x2, quad.x3, quad.x4}), std::min({quad.y1, quad.y2, quad.y3, quad.y4}),
                    std::max({quad.x1, quad.x2, quad.x3, quad.x4}), std::max({quad.y1, quad.y2, quad.y3, quad.y4})};
    }
    float left = 0, bottom = 0, right = 0, top = 0;
    if (!api.FPDFPageObj_GetBounds(object, &left, &bottom, &right, &top)) return std::nullopt;
    return Rect{std::min(left, right), std::min(bottom, top), std::max(left, right), std::max(bottom, top)};
}

float page_area(FPDF_PAGE page) {
    const PdfiumApi& api = engine();
    return api.FPDF_GetPageWidthF(page) * api.FPDF_GetPageHeightF(page);
}

bool is_page_background(const Rect& bounds, float page_area) {
    // Clamping each side keeps a rectangle inverted on both axes from multiplying two negatives
    // into a positive area.
    const float covered = std::max(bounds.right - bounds.left, 0.0f) * std::max(bounds.top - bounds.bottom, 0.0f);
    return covered > 0.8f * page_area;
}

}  // namespace pdf
