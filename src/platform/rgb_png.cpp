/*
 * Encodes tightly packed RGB rows as a PNG in memory with libpng. encode_rgb_png checks the size,
 * lets WriteState own libpng's two structs and hands them to write_rows, which feeds the rows in
 * order while append collects the compressed bytes in the output vector. A libpng error jumps back
 * into write_rows, which returns false, so the structs are still freed by WriteState's destructor
 * in the caller.
 */
#include "platform/rgb_png.h"

#include <png.h>
#include <zlib.h>

#include <memory>

namespace platform {

namespace {

struct WriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    WriteState() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png) info = png_create_info_struct(png);
    }
    // Also runs after a failed creation: libpng skips null pointers here.
    ~WriteState() { png_destroy_write_struct(&png, &info); }
    WriteState(const WriteState&) = delete;
    WriteState& operator=(const WriteState&) = delete;
};

void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

// libpng reports errors by longjmp: this function holds only trivially destructible locals.
bool write_rows(WriteState& state, int width, int height, const std::uint8_t* rgb, std::vector<std::uint8_t>& out) {
    // A failing libpng call below lands here with a non-zero value.
    if (setjmp(png_jmpbuf(state.png))) return false;
    png_set_write_fn(state.png, &out, append, no_flush);
    png_set_IHDR(state.png, state.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(state.png, Z_BEST_SPEED);
    // One fixed filter spares libpng from trying several per row; Sub stores differences from the
    // pixel to the left, so flat areas become zeros.
    png_set_filter(state.png, 0, PNG_FILTER_SUB);
    png_write_info(state.png, state.info);
    for (int row = 0; row < height; ++row) {
        png_write_row(state.png, const_cast<png_bytep>(rgb + static_cast<std::size_t>(row) * width * 3));
    }
    png_write_end(state.png, state.info);
    return true;
}

}  // namespace

std::expected<std::vector<std::uint8_t>, Failure> encode_rgb_png(int width, int height,
                                                                 std::span<const std::uint8_t> rgb) {
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3) {
        return std::unexpected(Failure{Fault::EmptyImage});
    }
    WriteState state;
    if (!state.png || !state.info) return std::unexpected(Failure{Fault::EncodingFailed, {}, ImageFormat::Png});
    std::vector<std::uint8_t> out;
    // A first guess only; the vector grows when the image compresses less well.
    out.reserve(rgb.size() / 4);
    if (!write_rows(state, width, height, rgb.data(), out)) return std::unexpected(Failure{Fault::EncodingFailed, {}, ImageFormat::Png});
    return out;
}

}  // namespace platform
