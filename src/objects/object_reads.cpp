// Reading images and page objects for the selection: which image lies under a point, and how far
// an object is turned.
#include "objects/object_reads.h"

#include <cmath>

#include "pdf/document.h"
#include "pdf/engine.h"
#include "pdf/page_object_bounds.h"

namespace {

// The angle of a matrix's x axis, in (−180, 180]; tiny angles read as 0 so that an object that
// was never turned does not show a rounding error.
float matrix_angle(const FS_MATRIX& m) {
    float angle = std::fmod(std::atan2(m.b, m.a) * 57.29578f, 360.0f);
    if (angle > 180.0f) {
        angle -= 360.0f;
    } else if (angle <= -180.0f) {
        angle += 360.0f;
    }
    return std::abs(angle) < 0.05f ? 0.0f : angle;
}

pdf::Result<float> read_angle(const Document& doc, std::size_t page_index, std::uint64_t object_index,
                              bool images_only) {
    auto page = doc.page(page_index);
    if (!page) return pdf::fail(page.error());
    const pdf::PdfiumApi& api = pdf::engine();
    FPDF_PAGEOBJECT object = api.FPDFPage_GetObject(page->get(), static_cast<int>(object_index));
    if (object == nullptr) return pdf::fail(pdf::engine_error("lecture de l'objet"));
    if (images_only && api.FPDFPageObj_GetType(object) != pdf::pdfium::kPageObjectImage) {
        return pdf::fail(pdf::AppError::message("Cet objet n'est pas une image."));
    }
    FS_MATRIX matrix{};
    if (!api.FPDFPageObj_GetMatrix(object, &matrix)) return pdf::fail(pdf::engine_error("lecture de la matrice"));
    return matrix_angle(matrix);
}

}  // namespace

namespace objects {

pdf::Result<std::optional<pdf::ObjectHit>> image_at(const Document& document, std::size_t page_index, float x, float y,
                                                    bool allow_large_images) {
    auto page = document.page(page_index);
    if (!page) return pdf::fail(page.error());
    const float area = pdf::page_area(page->get());
    std::optional<pdf::ObjectHit> hit;
    pdf::for_each_page_object(page->get(), [&](std::uint64_t index, FPDF_PAGEOBJECT object) {
        if (pdf::page_object_kind(object) != pdf::ElementKind::Image) return true;
        const auto bounds = pdf::page_object_bounds(object, pdf::ElementKind::Image);
        if (!bounds) return true;
        if (!allow_large_images && pdf::is_page_background(*bounds, area)) return true;
        if (bounds->left <= x && x <= bounds->right && bounds->bottom <= y && y <= bounds->top) {
            hit = pdf::ObjectHit{index, *bounds};  // the one drawn last wins
        }
        return true;
    });
    return hit;
}

pdf::Result<float> image_angle(const Document& document, std::size_t page, std::uint64_t object) {
    return read_angle(document, page, object, true);
}

pdf::Result<float> object_angle(const Document& document, std::size_t page, std::uint64_t object) {
    return read_angle(document, page, object, false);
}

}  // namespace objects
