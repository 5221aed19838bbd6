// Placing decoded pixels on a page as a new image object, one undo step.
#include "objects/image_operations.h"

#include <cmath>
#include <cstring>

#include "objects/image_object.h"
#include "pdf/document.h"
#include "pdf/engine.h"
#include "pdf/engine_handles.h"
#include "pdf/page_object_insert.h"
#include "pdf/pdfium_types.h"
#include "pdf/protect.h"
#include "platform/image_codec.h"

namespace {

// Creates the image object with the picture in it; the caller owns it until it is inserted.
pdf::Result<FPDF_PAGEOBJECT> new_image_object(FPDF_DOCUMENT document, FPDF_PAGE page,
                                              const platform::RgbaImage& image) {
    const pdf::PdfiumApi& api = pdf::engine();
    FPDF_PAGEOBJECT object = api.FPDFPageObj_NewImageObj(document);
    if (object == nullptr) return pdf::fail(pdf::engine_error("création de l'objet image"));
    // The engine takes BGRA: red and blue exchanged.
    std::vector<std::uint8_t> bgra(image.pixels.size());
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        bgra[i] = image.pixels[i + 2];
        bgra[i + 1] = image.pixels[i + 1];
        bgra[i + 2] = image.pixels[i];
        bgra[i + 3] = image.pixels[i + 3];
    }
    pdf::BitmapHandle bitmap(api.FPDFBitmap_CreateEx(image.width, image.height, pdf::pdfium::kBitmapBGRA,
                                                     bgra.data(), image.width * 4));
    FPDF_PAGE pages[] = {page};
    if (!bitmap || !api.FPDFImageObj_SetBitmap(pages, 0, object, bitmap.get())) {
        api.FPDFPageObj_Destroy(object);
        return pdf::fail(pdf::engine_error("image de l'objet"));
    }
    return object;
}

}  // namespace

namespace objects {

pdf::Status insert_image(Document& document, std::size_t page_index, platform::RgbaImage image, const pdf::Rect& box) {
    const float width = box.right - box.left;
    const float height = box.top - box.bottom;
    // Written so that a box with a NaN edge fails too; an infinite edge is no size either.
    if (!objects::is_finite_rect(box) || !(width >= 1 && height >= 1)) return pdf::fail(pdf::AppError::message("Dimensions d'image invalides."));
    if (image.empty() || image.pixels.size() < std::size_t(image.width) * image.height * 4) {
        return pdf::fail(pdf::AppError::message("Image vide."));
    }
    return document.edit(false, [&] {
        return pdf::edit_page_objects(document, page_index, [&](FPDF_PAGE page) -> pdf::Status {
            auto object = new_image_object(document.handle(), page, image);
            if (!object) return pdf::fail(object.error());
            const pdf::PdfiumApi& api = pdf::engine();
            // The unit square of the image scaled to the box, then moved to its lower-left corner:
            // the picture fills the box whatever its own proportions.
            api.FPDFPageObj_Transform(*object, width, 0, 0, height, 0, 0);
            api.FPDFPageObj_Transform(*object, 1, 0, 0, 1, box.left, box.bottom);
            auto given = pdf::give_to_page(page, pdf::FreePageObjectHandle(*object), "insertion de l'image");
            if (!given) return pdf::fail(given.error());
            return {};
        });
    });
}

}  // namespace objects
