/*
 * Renders an SVG held in memory to RGBA bytes: rasterize_svg checks the size, parses the document
 * with librsvg, draws it into a cairo image surface and has to_rgba reorder the pixels. The
 * handle, surface and context each sit in a unique_ptr with its own deleter, so early returns
 * release them too.
 */
#include "platform/svg_raster.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include <cairo.h>
#include <librsvg/rsvg.h>

namespace platform {

namespace {

struct HandleUnref { void operator()(RsvgHandle* h) const noexcept { g_object_unref(h); } };
struct SurfaceDestroy { void operator()(cairo_surface_t* s) const noexcept { cairo_surface_destroy(s); } };
struct CairoDestroy { void operator()(cairo_t* c) const noexcept { cairo_destroy(c); } };
struct ErrorFree { void operator()(GError* e) const noexcept { g_error_free(e); } };
using SvgHandle = std::unique_ptr<RsvgHandle, HandleUnref>;
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;
using Cairo = std::unique_ptr<cairo_t, CairoDestroy>;
using Error = std::unique_ptr<GError, ErrorFree>;

// Takes ownership of raw, which may be null; its message is copied before the GError is freed on
// return.
Failure failure(Fault fault, GError* raw) {
    Error error(raw);
    return Failure{fault, error != nullptr && error->message != nullptr ? std::string(error->message) : std::string()};
}

// Cairo's ARGB32 is one native-endian 32-bit word per pixel, already premultiplied: unpack it
// into R, G, B, A bytes, whatever the byte order of the machine.
RgbaImage to_rgba(cairo_surface_t* surface, int width, int height) {
    RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::uint8_t* out = image.pixels.data();
    for (int y = 0; y < height; ++y) {
        // Cairo chooses the stride, which may exceed width × 4, so each row is located by it.
        const unsigned char* row = data + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            std::uint32_t argb = 0;
            // Half-transparent red is the word 0x80800000 and comes out as the bytes 80 00 00 80.
            std::memcpy(&argb, row + std::size_t(x) * 4, 4);
            *out++ = std::uint8_t(argb >> 16);
            *out++ = std::uint8_t(argb >> 8);
            *out++ = std::uint8_t(argb);
            *out++ = std::uint8_t(argb >> 24);
        }
    }
    return image;
}

}  // namespace

std::expected<RgbaImage, Failure> rasterize_svg(std::string_view document, int width, int height) {
    if (width < 1 || height < 1 || width > kMaxSvgRasterSide || height > kMaxSvgRasterSide)
        return std::unexpected(Failure{Fault::SizeRefused});

    GError* raw_error = nullptr;
    SvgHandle handle(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(document.data()),
                                               document.size(), &raw_error));
    if (handle == nullptr) return std::unexpected(failure(Fault::UnreadableDrawing, raw_error));

    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo reports a failed creation through the surface's status, not by returning null.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return std::unexpected(Failure{Fault::SizeRefused});
    {
        // The context lives only in this block, so it is released before the pixels are read.
        Cairo cairo(cairo_create(surface.get()));
        const RsvgRectangle viewport{0, 0, double(width), double(height)};
        // raw_error is still null here, as GLib requires, because a failed parse has already
        // returned.
        if (!rsvg_handle_render_document(handle.get(), cairo.get(), &viewport, &raw_error))
            return std::unexpected(failure(Fault::DrawingFailed, raw_error));
    }
    // Cairo requires a flush before its pixel memory is read directly.
    cairo_surface_flush(surface.get());
    return to_rgba(surface.get(), width, height);
}

// The result is dropped, failure included: later calls report their own errors.
void warm_up_svg_rasteriser() {
    (void)rasterize_svg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="1" height="1"><path d="M0 0h1v1z"/></svg>)", 1,
                        1);
}

}  // namespace platform
