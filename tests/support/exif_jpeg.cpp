/*
 * Makes JPEG test pictures: one function paints and encodes four coloured quarters, the other
 * splices a hand-built EXIF segment into an already encoded file without touching its picture
 * data.
 */
#include "support/exif_jpeg.h"

#include <stdexcept>

#include "platform/jpeg_codec.h"

namespace test {

std::vector<std::uint8_t> quadrant_jpeg(int width, int height) {
    platform::SampleImage image{width, height, 3, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool left = x < width / 2;
            const Colour& c = y < height / 2 ? (left ? kQuadrantRed : kQuadrantGreen) : (left ? kQuadrantBlue : kQuadrantWhite);
            image.samples.insert(image.samples.end(), {std::uint8_t(c[0]), std::uint8_t(c[1]), std::uint8_t(c[2])});
        }
    }
    auto encoded = platform::encode_jpeg(image, 95);
    if (!encoded) throw std::runtime_error("JPEG encoding failed");
    return std::move(*encoded);
}

std::vector<std::uint8_t> with_exif_orientation(std::vector<std::uint8_t> jpeg, int orientation, bool little) {
    std::vector<std::uint8_t> tiff = little ? std::vector<std::uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0}
                                            : std::vector<std::uint8_t>{'M', 'M', 0, 42, 0, 0, 0, 8};
    // Appends the low `size` bytes of `value` in the chosen byte order: 0x0112 becomes 12 01 in
    // little-endian, 01 12 in big-endian.
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) tiff.push_back(std::uint8_t(value >> (8 * (little ? i : size - 1 - i))));
    };
    put(2, 2);  // two entries
    // The maker, "ABC" held in the entry itself.
    put(0x010F, 2);
    put(2, 2);
    put(4, 4);
    tiff.insert(tiff.end(), {'A', 'B', 'C', 0});
    // The orientation, a SHORT in the first two bytes of the value field.
    put(0x0112, 2);
    put(3, 2);
    put(1, 4);
    put(std::uint32_t(orientation), 2);
    // Fills the four-byte value field; one four-byte put would move a big-endian orientation into
    // its last two bytes.
    put(0, 2);
    put(0, 4);  // no next directory
    std::vector<std::uint8_t> segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    // The length counts its own two bytes but not the marker: a 48-byte segment gives 46.
    const std::size_t length = segment.size() - 2;
    segment[2] = std::uint8_t(length >> 8);
    segment[3] = std::uint8_t(length & 0xFF);
    // The first two bytes are the start-of-image marker, which must stay in front.
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

}  // namespace test
