#include "pdf/page_render.h"

#include <algorithm>
#include <cmath>

#include "pdf/engine.h"

namespace pdf {

namespace {

constexpr float kMinRenderWidth = 40;
constexpr float kMaxRenderWidth = 6000;
// Tallest bitmap rendered: room for an A-series or legal page at the widest rendering, while a
// crafted page hundreds of times taller than wide cannot ask for gigabytes.
constexpr std::int32_t kMaxRenderHeight = 12000;

}  // namespace

Result<RenderedPage> render_loaded_page(FPDF_PAGE page, FPDF_FORMHANDLE form, const PageGeometry& geometry,
                                        float width, PageBackground background) {
    if (!(geometry.display_width > 0 && geometry.display_height > 0)) {
        return fail(engine_error("dimensions de page invalides"));
    }
    // A width that is not a number renders at the smallest width rather than at none.
    const float clamped = std::isnan(width) ? kMinRenderWidth : std::clamp(width, kMinRenderWidth, kMaxRenderWidth);
    std::int32_t pixel_width = static_cast<std::int32_t>(std::lround(clamped));
    const double aspect = static_cast<double>(geometry.display_height) / geometry.display_width;
    double height = std::round(pixel_width * aspect);
    if (height > kMaxRenderHeight) {
        pixel_width = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(kMaxRenderHeight / aspect)));
        height = kMaxRenderHeight;
    }
    const std::int32_t pixel_height = std::max<std::int32_t>(1, static_cast<std::int32_t>(height));

    // The engine renders straight into the returned pixels: no second page-sized buffer to fill
    // and copy (each costs several milliseconds on a full-width page).
    RenderedPage rendered;
    rendered.pixel_width = pixel_width;
    rendered.pixel_height = pixel_height;
    rendered.page_width = geometry.width;
    rendered.page_height = geometry.height;
    const std::size_t row = static_cast<std::size_t>(pixel_width) * 4;
    rendered.pixels.resize(row * static_cast<std::size_t>(pixel_height));

    const PdfiumApi& api = engine();
    BitmapHandle bitmap(api.FPDFBitmap_CreateEx(pixel_width, pixel_height, pdfium::kBitmapBGRA, rendered.pixels.data(),
                                                static_cast<int>(row)));
    if (!bitmap) return fail(engine_error("rendu de la page"));
    const FPDF_DWORD fill = background == PageBackground::White ? 0xFFFFFFFF : 0x00000000;
    api.FPDFBitmap_FillRect(bitmap.get(), 0, 0, pixel_width, pixel_height, fill);
    const int flags = pdfium::kRenderAnnotations | pdfium::kRenderReverseByteOrder;
    api.FPDF_RenderPageBitmap(bitmap.get(), page, 0, 0, pixel_width, pixel_height, 0, flags);
    // The page rendering leaves form fields out; the form environment draws them on top.
    if (form != nullptr) {
        api.FORM_OnAfterLoadPage(page, form);
        api.FPDF_FFLDraw(form, bitmap.get(), page, 0, 0, pixel_width, pixel_height, 0, flags);
        api.FORM_OnBeforeClosePage(page, form);
    }
    return rendered;
}

}  // namespace pdf
