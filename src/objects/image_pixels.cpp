// Reading an image object's pixels: the engine renders the object alone at one pixel per image
// pixel, so that its mask and colour space are applied. Nothing of the document changes.
#include "objects/image_operations.h"

#include <cstring>

#include "objects/image_object.h"
#include "pdf/document.h"
#include "pdf/engine.h"
#include "pdf/pdfium_types.h"
#include "platform/image_codec.h"

namespace {

// The decoders' limit, 512 MiB of RGBA: a crafted size must not make the engine allocate more.
constexpr std::uint64_t kLargestImagePixels = 512ull * 1024 * 1024 / 4;

// The bitmap's rows as 8-bit RGBA, whatever layout the engine gave them.
pdf::Result<platform::RgbaImage> to_rgba(FPDF_BITMAP bitmap) {
    const pdf::PdfiumApi& api = pdf::engine();
    const int width = api.FPDFBitmap_GetWidth(bitmap);
    const int height = api.FPDFBitmap_GetHeight(bitmap);
    const int stride = api.FPDFBitmap_GetStride(bitmap);
    const int format = api.FPDFBitmap_GetFormat(bitmap);
    const auto* buffer = static_cast<const std::uint8_t*>(api.FPDFBitmap_GetBuffer(bitmap));
    const int bytes_per_pixel = format == pdf::pdfium::kBitmapGray  ? 1
                                : format == pdf::pdfium::kBitmapBGR ? 3
                                : (format == pdf::pdfium::kBitmapBGRx || format == pdf::pdfium::kBitmapBGRA) ? 4
                                                                                                            : 0;
    if (buffer == nullptr || width <= 0 || height <= 0 || bytes_per_pixel == 0 || stride < width * bytes_per_pixel) {
        return pdf::fail(pdf::engine_error("lecture des pixels de l'image"));
    }
    platform::RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    std::uint8_t* out = image.pixels.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = buffer + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x, out += 4) {
            const std::uint8_t* p = row + std::size_t(x) * bytes_per_pixel;
            if (bytes_per_pixel == 1) {
                out[0] = out[1] = out[2] = p[0];
                out[3] = 255;
            } else {
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                out[3] = format == pdf::pdfium::kBitmapBGRA ? p[3] : 255;
            }
        }
    }
    return image;
}

}  // namespace

namespace objects {

pdf::Result<platform::RgbaImage> image_object_bitmap(const Document& document, FPDF_PAGE page,
                                                     FPDF_PAGEOBJECT object) {
    const pdf::PdfiumApi& api = pdf::engine();
    FPDF_IMAGEOBJ_METADATA metadata{};
    if (!api.FPDFImageObj_GetImageMetadata(object, page, &metadata) || metadata.width == 0 || metadata.height == 0 ||
        std::uint64_t(metadata.width) * metadata.height > kLargestImagePixels) {
        return pdf::fail(pdf::engine_error("lecture des dimensions de l'image"));
    }
    // The engine renders the object at the size its matrix gives it: one pixel per image pixel
    // asks for the image's own size, upright. Only this loaded page's object is changed, and set
    // back; the content is not regenerated, so the document's bytes stay as they were.
    FS_MATRIX placed{};
    if (!api.FPDFPageObj_GetMatrix(object, &placed)) return pdf::fail(pdf::engine_error("lecture de la matrice"));
    FS_MATRIX own_size{static_cast<float>(metadata.width), 0, 0, static_cast<float>(metadata.height), 0, 0};
    if (!api.FPDFPageObj_SetMatrix(object, &own_size)) return pdf::fail(pdf::engine_error("rendu de l'image"));
    pdf::BitmapHandle bitmap(api.FPDFImageObj_GetRenderedBitmap(document.handle(), page, object));
    api.FPDFPageObj_SetMatrix(object, &placed);
    if (!bitmap) return pdf::fail(pdf::engine_error("rendu de l'image"));
    return to_rgba(bitmap.get());
}

pdf::Result<platform::RgbaImage> image_bitmap(const Document& document, std::size_t page_index,
                                              std::uint64_t object) {
    auto page = document.page(page_index);
    if (!page) return pdf::fail(page.error());
    auto image = objects::image_object(page->get(), object);
    if (!image) return pdf::fail(image.error());
    return image_object_bitmap(document, page->get(), *image);
}

}  // namespace objects
