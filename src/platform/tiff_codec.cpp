#include "platform/tiff_codec.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <tiffio.h>

namespace platform::tiff {

namespace {

// The bytes libtiff reads, with its read position.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    toff_t position = 0;
};

tmsize_t read_bytes(thandle_t handle, void* buffer, tmsize_t size) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (size <= 0 || file->position >= file->bytes.size()) return 0;
    const auto count = std::min<std::uint64_t>(std::uint64_t(size), file->bytes.size() - file->position);
    std::memcpy(buffer, file->bytes.data() + file->position, count);
    file->position += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t write_nothing(thandle_t, void*, tmsize_t) { return 0; }

toff_t seek(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR) base = file->position;
    if (whence == SEEK_END) base = file->bytes.size();
    // Seeking beyond the end is allowed (reads there return nothing); an overflow is not.
    if (offset > std::numeric_limits<toff_t>::max() - base) return static_cast<toff_t>(-1);
    file->position = base + offset;
    return file->position;
}

int close_nothing(thandle_t) { return 0; }
toff_t size_of(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }

// The bytes are already in memory: libtiff reads strips straight from them.
int map(thandle_t handle, void** base, toff_t* size) {
    auto* file = static_cast<MemoryFile*>(handle);
    *base = const_cast<std::uint8_t*>(file->bytes.data());
    *size = file->bytes.size();
    return 1;
}
void unmap(thandle_t, void*, toff_t) {}

// libtiff's first error text for this file; warnings are dropped. Nothing reaches standard error.
int keep_first_error(TIFF*, void* user_data, const char*, const char* format, va_list arguments) {
    auto* message = static_cast<std::string*>(user_data);
    if (message->empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        *message = text;
    }
    return 1;
}
int ignore_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const noexcept { TIFFOpenOptionsFree(options); }
};
struct TiffClose {
    void operator()(TIFF* tiff) const noexcept { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffClose>;

// One TIFF file opened from memory; what is read through it is copied out. libtiff keeps the
// addresses of its members: it is neither copied nor moved.
class Reader {
public:
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    Reader(std::span<const std::uint8_t> bytes, std::uint64_t limit) : file_{bytes, 0} {
        std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
        if (!options) return;
        TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keep_first_error, &error_);
        TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignore_warning, nullptr);
        // No single allocation of libtiff's may exceed what the decoded picture may take.
        TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(limit));
        tiff_.reset(TIFFClientOpenExt("image", "r", &file_, read_bytes, write_nothing, seek, close_nothing, size_of,
                                      map, unmap, options.get()));
    }

    bool open() const { return tiff_ != nullptr; }
    TIFF* get() const { return tiff_.get(); }
    // The refusal of an unreadable file, with libtiff's first error when it gave one.
    Failure unreadable() const { return Failure{Fault::UnreadableImage, error_, ImageFormat::Tiff}; }

    // The directories that hold a picture of their own, not a reduced copy of another.
    std::vector<tdir_t> pictures() {
        std::vector<tdir_t> found;
        tdir_t directory = 0;
        do {
            std::uint32_t subfile = 0;
            if (TIFFGetField(tiff_.get(), TIFFTAG_SUBFILETYPE, &subfile) == 0 || (subfile & FILETYPE_REDUCEDIMAGE) == 0) {
                found.push_back(directory);
            }
            ++directory;
        } while (TIFFReadDirectory(tiff_.get()) != 0);
        return found;
    }

private:
    MemoryFile file_;
    std::string error_;
    TiffHandle tiff_;  // after the file and the error text it refers to
};

// libtiff packs each pixel in 32 bits, R in the lowest byte and A in the highest, with its colour
// premultiplied by alpha; the program's pictures are R, G, B, A bytes with straight alpha.
void unpack(std::vector<std::uint8_t>& pixels) {
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        std::uint32_t packed = 0;
        std::memcpy(&packed, &pixels[i], 4);
        const unsigned alpha = TIFFGetA(packed);
        const unsigned rgb[3] = {TIFFGetR(packed), TIFFGetG(packed), TIFFGetB(packed)};
        for (std::size_t c = 0; c < 3; ++c) {
            const unsigned straight = alpha == 0 || alpha == 255 ? rgb[c] : (rgb[c] * 255u + alpha / 2) / alpha;
            pixels[i + c] = static_cast<std::uint8_t>(std::min(255u, straight));
        }
        pixels[i + 3] = static_cast<std::uint8_t>(alpha);
    }
}

constexpr std::uint64_t kHeaderLimit = 64ull << 20;  // enough for any directory
constexpr std::uint32_t kMaxSide = std::numeric_limits<int>::max();

}  // namespace

bool has_signature(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4) return false;
    const bool little = bytes[0] == 'I' && bytes[1] == 'I' && bytes[3] == 0 && (bytes[2] == 42 || bytes[2] == 43);
    const bool big = bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && (bytes[3] == 42 || bytes[3] == 43);
    return little || big;
}

std::expected<std::size_t, Failure> picture_count(std::span<const std::uint8_t> bytes) {
    Reader reader(bytes, kHeaderLimit);
    if (!reader.open()) return std::unexpected(reader.unreadable());
    const std::size_t count = reader.pictures().size();
    if (count == 0) return std::unexpected(Failure{Fault::NoPicture, {}, ImageFormat::Tiff});
    return count;
}

std::optional<PixelSize> first_picture_size(std::span<const std::uint8_t> bytes) {
    Reader reader(bytes, kHeaderLimit);
    if (!reader.open()) return std::nullopt;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (TIFFGetField(reader.get(), TIFFTAG_IMAGEWIDTH, &width) == 0 ||
        TIFFGetField(reader.get(), TIFFTAG_IMAGELENGTH, &height) == 0) {
        return std::nullopt;
    }
    return PixelSize{width, height};
}

std::expected<RgbaImage, Failure> decode(std::span<const std::uint8_t> bytes, std::size_t index,
                                         std::uint64_t limit) {
    Reader reader(bytes, limit);
    if (!reader.open()) return std::unexpected(reader.unreadable());
    const std::vector<tdir_t> pictures = reader.pictures();
    if (index >= pictures.size()) {
        return std::unexpected(Failure{.fault = Fault::NoSuchPicture, .format = ImageFormat::Tiff, .picture = index});
    }
    TIFF* tiff = reader.get();
    if (TIFFSetDirectory(tiff, pictures[index]) == 0) return std::unexpected(reader.unreadable());
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    if (width == 0 || height == 0) return std::unexpected(Failure{Fault::NoPixels, {}, ImageFormat::Tiff});
    // Checked before anything is allocated: a small file can announce a picture of many gigabytes.
    if (std::uint64_t(width) * height * 4 > limit || width > kMaxSide || height > kMaxSide) {
        return std::unexpected(
            Failure{.fault = Fault::ImageTooLarge, .format = ImageFormat::Tiff, .width = width, .height = height});
    }
    char reason[1024] = {};
    if (TIFFRGBAImageOK(tiff, reason) == 0) {
        return std::unexpected(Failure{Fault::UnsupportedImage, reason, ImageFormat::Tiff});
    }
    RgbaImage image{static_cast<int>(width), static_cast<int>(height), {}};
    image.pixels.resize(std::size_t(width) * height * 4);
    if (TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<std::uint32_t*>(image.pixels.data()),
                                  ORIENTATION_TOPLEFT, 1) == 0) {
        return std::unexpected(reader.unreadable());
    }
    unpack(image.pixels);
    return image;
}

}  // namespace platform::tiff
