#include "organise/documents_building.h"

#include <algorithm>
#include <cmath>

#include "organise/output_files.h"
#include "pdf/document.h"
#include "pdf/platform_messages.h"
#include "platform/image_codec.h"

// One page written as an image file. The rendering is the page view's, whose height limit also
// bounds the image: a page far taller than wide cannot ask for an enormous bitmap.

namespace {

constexpr float kMinPixelWidth = 40;
constexpr float kMaxPixelWidth = 6000;

}  // namespace

namespace organise {

pdf::Status export_page_png(const Document& document, std::size_t index, float dpi,
                            const std::filesystem::path& path) {
    auto page = document.page(index);
    if (!page) return pdf::fail(page.error());
    const float wanted = dpi / 72.0f * pdf::engine().FPDF_GetPageWidthF(page->get());
    page->reset();
    // Truncated, not rounded; a width that is not a number gets the smallest one.
    const float pixel_width = std::isnan(wanted) ? kMinPixelWidth : std::trunc(std::clamp(wanted, kMinPixelWidth, kMaxPixelWidth));

    if (platform::image_format_for_path(path) != platform::ImageFormat::Png) {
        return pdf::fail(pdf::AppError::format("format d'image non pris en charge pour l'écriture : « {} »",
                                          path.filename().string()));
    }
    auto rendered = document.render_page(index, pixel_width);
    if (!rendered) return pdf::fail(rendered.error());
    auto png = platform::encode_png(platform::RgbaImage{rendered->pixel_width, rendered->pixel_height,
                                                        std::move(rendered->pixels)});
    if (!png) return pdf::fail(pdf::platform_error(png.error()));
    return pdf::write_new_file(path, *png);
}

}  // namespace organise
