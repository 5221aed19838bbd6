#include "organise/page_operations.h"

#include <algorithm>

#include "pdf/document.h"

// Turning and cropping one page in place through the engine. Neither transforms the page's
// objects, boxes or annotations: rotation sets the rotation entry, cropping the crop box; neither
// waits for the normalisation of a file just opened (Document::edit_page_entries).

namespace {

constexpr float kPointsPerMillimetre = 72.0f / 25.4f;
constexpr float kMinCroppedSide = 20;

struct Box {
    float left = 0, bottom = 0, right = 0, top = 0;
};

// The box to crop from: the crop box, else the media box, else the page's size; normalised.
Box current_box(FPDF_PAGE page) {
    const pdf::PdfiumApi& api = pdf::engine();
    Box box;
    if (!api.FPDFPage_GetCropBox(page, &box.left, &box.bottom, &box.right, &box.top) &&
        !api.FPDFPage_GetMediaBox(page, &box.left, &box.bottom, &box.right, &box.top)) {
        box = Box{0, 0, api.FPDF_GetPageWidthF(page), api.FPDF_GetPageHeightF(page)};
    }
    return Box{std::min(box.left, box.right), std::min(box.bottom, box.top), std::max(box.left, box.right),
               std::max(box.bottom, box.top)};
}

}  // namespace

namespace organise {

pdf::Status rotate_page(Document& document, std::size_t index, std::int32_t degrees) {
    return document.edit_page_entries(index, [degrees](FPDF_PAGE page) -> pdf::Status {
        const pdf::PdfiumApi& api = pdf::engine();
        const int turns = api.FPDFPage_GetRotation(page);
        if (turns < 0 || turns > 3) return pdf::fail(pdf::engine_error("rotation de page invalide"));
        // 64 bits: any requested angle, however large, adds without overflow.
        std::int64_t angle = (std::int64_t{turns} * 90 + degrees) % 360;
        if (angle < 0) angle += 360;
        // Only quarter turns exist; any other angle ends upright.
        const int code = angle == 270 ? 3 : angle == 180 ? 2 : angle == 90 ? 1 : 0;
        api.FPDFPage_SetRotation(page, code);
        return {};
    });
}

pdf::Status crop_page(Document& document, std::size_t index, float top, float bottom, float left, float right) {
    return document.edit_page_entries(index, [=](FPDF_PAGE page) -> pdf::Status {
        const Box box = current_box(page);
        // A negative margin (or one that is not a number) takes nothing off: the box never grows.
        const auto points = [](float millimetres) { return (millimetres > 0 ? millimetres : 0.0f) * kPointsPerMillimetre; };
        const pdf::AppError too_small = pdf::AppError::message("Le recadrage laisserait une page trop petite.");
        const float new_left = box.left + points(left);
        const float new_right = box.right - points(right);
        if (!(new_right - new_left >= kMinCroppedSide)) return pdf::fail(too_small);
        const float new_bottom = box.bottom + points(bottom);
        const float new_top = box.top - points(top);
        if (!(new_top - new_bottom >= kMinCroppedSide)) return pdf::fail(too_small);
        pdf::engine().FPDFPage_SetCropBox(page, std::min(new_left, new_right), std::min(new_bottom, new_top),
                                          std::max(new_left, new_right), std::max(new_bottom, new_top));
        return {};
    });
}

}  // namespace organise
