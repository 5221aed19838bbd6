/*
 * Reads the size of a JPEG held in memory, decodes one to grey or RGB samples and encodes samples
 * back, turning libjpeg's errors into a `Failure`. Each entry point checks its arguments, installs
 * an ErrorTrap, calls setjmp, and only then creates the libjpeg object, which it destroys on every
 * way out after that. Decoding compares the header with the size and limit the caller gives before
 * it allocates the samples.
 */
#include "platform/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to the
// setjmp of the function that started the work. Each such function keeps its C++ objects declared
// before the setjmp and returns normally afterwards, so no destructor is skipped.

namespace platform {

namespace {

// `manager` must stay the first member: libjpeg hands back only a pointer to it, and jump_on_error
// casts that to the whole trap.
struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The text is formatted before the jump, while the libjpeg object still exists. The 1 makes setjmp
// return non-zero, which selects the failure branch.
[[noreturn]] void jump_on_error(j_common_ptr info) {
    auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
    (*info->err->format_message)(info, trap->message);
    std::longjmp(trap->jump, 1);
}

// Warnings (a truncated file, corrupt data) are counted, never printed.
void count_message(j_common_ptr info, int level) {
    // libjpeg gives warnings level -1 and trace messages 0 or more, so traces are ignored.
    // decode_jpeg reads the count.
    if (level < 0) ++info->err->num_warnings;
}

// Must come before jpeg_create_*, which can itself fail through `err`. jpeg_std_error fills in all
// the handlers, so ours are set after it.
void install_trap(ErrorTrap& trap, j_common_ptr info) {
    info->err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = jump_on_error;
    trap.manager.emit_message = count_message;
    trap.message[0] = '\0';
}

// The decoder refuses pictures whose size does not fit its types; so do we, before asking it.
std::optional<Failure> unfit(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return Failure{Fault::EmptyImage};
    // jpeg_mem_src takes an unsigned long, 32 bits wide on Windows, where a greater size would be
    // cut short.
    if (bytes.size() > 0xFFFFFFFFu) return Failure{Fault::ImageTooHeavy};
    return std::nullopt;
}

Failure refused_by_decoder(const ErrorTrap& trap) { return Failure{Fault::UnreadableImage, trap.message, ImageFormat::Jpeg}; }

}  // namespace

std::expected<JpegHeader, Failure> read_jpeg_header(std::span<const std::uint8_t> bytes) {
    if (auto failure = unfit(bytes)) return std::unexpected(std::move(*failure));
    jpeg_decompress_struct info{};
    ErrorTrap trap{};
    install_trap(trap, reinterpret_cast<j_common_ptr>(&info));
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&info);
        return std::unexpected(refused_by_decoder(trap));
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // TRUE makes a stream that holds only tables, with no picture, an error.
    jpeg_read_header(&info, TRUE);
    const JpegHeader header{info.image_width, info.image_height, info.num_components};
    jpeg_destroy_decompress(&info);
    return header;
}

std::expected<SampleImage, Failure> decode_jpeg(std::span<const std::uint8_t> bytes, int components,
                                                std::uint32_t expected_width, std::uint32_t expected_height,
                                                std::size_t limit) {
    // This is the layout the caller wants out, not the one stored in the file.
    if (components != 1 && components != 3) return std::unexpected(Failure{Fault::UnsupportedImage, {}, ImageFormat::Jpeg});
    if (auto failure = unfit(bytes)) return std::unexpected(std::move(*failure));
    SampleImage image;
    std::optional<Failure> refusal;
    jpeg_decompress_struct info{};
    ErrorTrap trap{};
    install_trap(trap, reinterpret_cast<j_common_ptr>(&info));
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&info);
        return std::unexpected(refused_by_decoder(trap));
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Widened before multiplying: 40000 x 40000 x 3 is 4,800,000,000, more than 32 bits hold.
    const std::uint64_t samples = std::uint64_t{info.image_width} * info.image_height * static_cast<unsigned>(components);
    if (info.image_width != expected_width || info.image_height != expected_height) {
        refusal = Failure{Fault::UnexpectedSize, {}, ImageFormat::Jpeg};
    } else if (samples > limit) {
        refusal = Failure{.fault = Fault::ImageTooLarge, .width = info.image_width, .height = info.image_height};
    }
    if (refusal) {
        jpeg_destroy_decompress(&info);
        return std::unexpected(std::move(*refusal));
    }
    // Set after the header, whose reading picks a default, and before decompression starts. A
    // conversion libjpeg lacks, such as CMYK to RGB, ends in the failure branch above.
    info.out_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&info);
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    image.components = components;
    image.samples.resize(static_cast<std::size_t>(samples));
    const std::size_t stride = std::size_t{info.output_width} * static_cast<unsigned>(components);
    while (info.output_scanline < info.output_height) {
        // libjpeg advances `output_scanline`, which both places the row and ends the loop: at
        // width 4 in RGB the stride is 12 and row 2 starts at 24.
        JSAMPROW row = image.samples.data() + std::size_t{info.output_scanline} * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    // Read after the finish call, which can still meet a missing end of file and add a warning.
    const long warnings = trap.manager.num_warnings;
    jpeg_destroy_decompress(&info);
    // A truncated or damaged stream decodes with grey filling in: not the picture the file holds.
    if (warnings > 0) return std::unexpected(Failure{Fault::DamagedImage, {}, ImageFormat::Jpeg});
    return image;
}

std::expected<std::vector<std::uint8_t>, Failure> encode_jpeg(const SampleImage& image, int quality) {
    // The exact sample count is what keeps the row pointers below inside the buffer.
    if (image.empty() || (image.components != 1 && image.components != 3) ||
        image.samples.size() != std::size_t(image.width) * std::size_t(image.height) * std::size_t(image.components))
        return std::unexpected(Failure{Fault::InconsistentImage});
    std::vector<std::uint8_t> out;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct info{};
    ErrorTrap trap{};
    install_trap(trap, reinterpret_cast<j_common_ptr>(&info));
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return std::unexpected(Failure{Fault::EncodingFailed, trap.message, ImageFormat::Jpeg});
    }
    jpeg_create_compress(&info);
    // Starting from null and zero, libjpeg allocates the buffer with malloc and leaves it to the
    // caller, hence std::free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = image.components;
    info.in_color_space = image.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Needs the input colour space set first, and resets the quality, so jpeg_set_quality must
    // follow.
    jpeg_set_defaults(&info);
    // Clamped to 1..100: 0 becomes 1 and 250 becomes 100. TRUE keeps the quantisation tables
    // within baseline JPEG's 8 bits.
    jpeg_set_quality(&info, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = std::size_t(image.width) * std::size_t(image.components);
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is not const; it only reads the samples.
        JSAMPROW row = const_cast<JSAMPLE*>(image.samples.data() + std::size_t{info.next_scanline} * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // `buffer` and `size` are final only once jpeg_finish_compress has flushed the output.
    out.assign(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

}  // namespace platform
