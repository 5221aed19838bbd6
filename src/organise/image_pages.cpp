#include "organise/documents_building.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "organise/output_files.h"
#include "pdf/engine.h"
#include "pdf/engine_document.h"
#include "pdf/engine_handles.h"
#include "pdf/file_io.h"
#include "pdf/page_object_insert.h"
#include "pdf/platform_messages.h"
#include "platform/image_codec.h"

// A PDF built from images: one A4 portrait page per picture (a TIFF file may hold several), the
// picture centred on it. One pixel is
// one point; an image larger than the page less 28 points on every side is reduced to fit.

namespace {

constexpr float kPageWidth = 595;
constexpr float kPageHeight = 842;
constexpr float kRoomWidth = 539;   // 595 less 28 points left and right
constexpr float kRoomHeight = 786;  // 842 less 28 points top and bottom

// An image file read whole, with the format its name gives and the number of pictures it holds
// (the pages of a TIFF file; one for the other formats).
struct ImageFile {
    std::filesystem::path path;
    pdf::Bytes bytes;
    platform::ImageFormat format = platform::ImageFormat::Png;
    std::size_t pictures = 1;
};

pdf::AppError unreadable(const std::filesystem::path& path, pdf::AppError cause) {
    return pdf::AppError::context(fmt::format("Impossible de lire l'image {}", path.string()), std::move(cause));
}

pdf::Result<ImageFile> read_image_file(const std::filesystem::path& path) {
    auto format = platform::image_format_for_path(path);
    if (!format) return pdf::fail(unreadable(path, pdf::AppError::message("format d'image non pris en charge")));
    auto bytes = pdf::read_whole_file(path);
    if (!bytes) return pdf::fail(unreadable(path, pdf::AppError::from_file_system(bytes.error())));
    auto pictures = platform::picture_count(*bytes, *format);
    if (!pictures) return pdf::fail(unreadable(path, pdf::platform_error(pictures.error())));
    return ImageFile{path, std::move(*bytes), *format, *pictures};
}

pdf::Result<platform::RgbaImage> decode_picture(const ImageFile& file, std::size_t index) {
    auto image = platform::decode_image_as(file.bytes, file.format, index);
    if (!image) return pdf::fail(unreadable(file.path, pdf::platform_error(image.error())));
    return std::move(*image);
}

// The engine's bitmap of the image: BGRA, or BGRx when every pixel is opaque so that the image
// gets no soft mask it does not need.
pdf::Result<pdf::BitmapHandle> engine_bitmap(const platform::RgbaImage& image) {
    bool opaque = true;
    for (std::size_t alpha = 3; alpha < image.pixels.size() && opaque; alpha += 4) opaque = image.pixels[alpha] == 255;
    const pdf::PdfiumApi& api = pdf::engine();
    pdf::BitmapHandle bitmap(api.FPDFBitmap_Create(image.width, image.height, opaque ? 0 : 1));
    if (!bitmap) return pdf::fail(pdf::engine_error("image trop grande pour le moteur PDF"));
    auto* buffer = static_cast<std::uint8_t*>(api.FPDFBitmap_GetBuffer(bitmap.get()));
    const int stride = api.FPDFBitmap_GetStride(bitmap.get());
    if (buffer == nullptr || stride < image.width * 4) return pdf::fail(pdf::engine_error("création d'une image"));
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* from = image.pixels.data() + std::size_t(y) * image.width * 4;
        std::uint8_t* to = buffer + std::size_t(y) * stride;
        for (int x = 0; x < image.width; ++x, from += 4, to += 4) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    return bitmap;
}

// Puts the image on the page, scaled and centred.
pdf::Status place_image(FPDF_DOCUMENT document, FPDF_PAGE page, const platform::RgbaImage& image) {
    const float w = static_cast<float>(image.width);
    const float h = static_cast<float>(image.height);
    const float by_height = kRoomHeight / h;
    const float scale = std::min(std::isnan(by_height) ? kRoomWidth / w : std::min(kRoomWidth / w, by_height), 1.0f);
    const float width = w * scale;
    const float height = h * scale;
    const float x = (kPageWidth - width) * 0.5f;
    const float y = (kPageHeight - height) * 0.5f;

    auto bitmap = engine_bitmap(image);
    if (!bitmap) return pdf::fail(bitmap.error());
    const pdf::PdfiumApi& api = pdf::engine();
    pdf::FreePageObjectHandle object(api.FPDFPageObj_NewImageObj(document));
    if (!object) return pdf::fail(pdf::engine_error("création d'une image"));
    FPDF_PAGE pages[] = {page};
    if (!api.FPDFImageObj_SetBitmap(pages, 1, object.get(), bitmap->get())) {
        return pdf::fail(pdf::engine_error("création d'une image"));
    }
    api.FPDFPageObj_Transform(object.get(), width, 0, 0, height, x, y);
    if (auto given = pdf::give_to_page(page, std::move(object), "ajout d'une image"); !given) {
        return pdf::fail(given.error());
    }
    if (!api.FPDFPage_GenerateContent(page)) return pdf::fail(pdf::engine_error("génération du contenu"));
    return {};
}

}  // namespace

namespace organise {

pdf::Status images_to_pdf(const std::vector<std::filesystem::path>& images, const std::filesystem::path& destination) {
    if (images.empty()) return pdf::fail(pdf::AppError::message("Aucune image sélectionnée."));
    // No document of the user's is involved: the engine may not be bound yet.
    if (auto bound = pdf::obtain_engine(); !bound) return pdf::fail(bound.error());
    const pdf::PdfiumApi& api = pdf::engine();
    pdf::DocumentHandle document(api.FPDF_CreateNewDocument());
    if (!document) return pdf::fail(pdf::engine_error("création d'un document"));
    int page_index = 0;
    for (const std::filesystem::path& path : images) {
        auto file = read_image_file(path);
        if (!file) return pdf::fail(file.error());
        // One page per picture, decoded one at a time: only one picture is held in memory at once.
        for (std::size_t picture = 0; picture < file->pictures; ++picture) {
            auto image = decode_picture(*file, picture);
            if (!image) return pdf::fail(image.error());
            pdf::PageHandle page(api.FPDFPage_New(document.get(), page_index++, kPageWidth, kPageHeight));
            if (!page) return pdf::fail(pdf::engine_error("création d'une page"));
            if (image->empty()) continue;
            if (auto placed = place_image(document.get(), page.get(), *image); !placed) return placed;
        }
    }
    auto bytes = pdf::save_created_document(document.get());
    if (!bytes) return pdf::fail(bytes.error());
    return pdf::write_new_file(destination, *bytes);
}

}  // namespace organise
