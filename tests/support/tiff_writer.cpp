/*
 * Writes pictures to a temporary TIFF file through libtiff and returns its bytes. For each picture
 * the tags go first, then the rows from top to bottom, then the directory is closed so the next
 * picture starts a new one. A failed open or row write throws.
 */
#include "support/tiff_writer.h"

#include <stdexcept>

#include <tiffio.h>

#include "support/temp_dir.h"

namespace test {

namespace {

// The tags describe how the rows are packed and compressed, so they have to be set before the
// first row is written. The source has four bytes a pixel in every layout.
void write_picture(TIFF* tiff, const TiffPicture& picture) {
    const platform::RgbaImage& image = picture.image;
    const auto width = static_cast<std::uint32_t>(image.width);
    const auto height = static_cast<std::uint32_t>(image.height);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The whole picture is one strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    if (picture.layout == TiffLayout::Thumbnail) TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
    std::vector<std::uint8_t> row;
    if (picture.layout == TiffLayout::Bilevel) {
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        for (std::uint32_t y = 0; y < height; ++y) {
            // Starts as all white, because a 0 bit is white under MINISWHITE. It is cleared for
            // each row since the loop below only sets bits. A width of 10 needs (10 + 7) / 8 = 2
            // bytes.
            row.assign((width + 7) / 8, 0);
            for (std::uint32_t x = 0; x < width; ++x) {
                // The leftmost pixel is the highest bit: x = 9 sets 0x80 >> 1 = 0x40 in byte 1.
                if (image.pixels[(std::size_t(y) * width + x) * 4] < 128) row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
            }
            if (TIFFWriteScanline(tiff, row.data(), y, 0) < 0) throw std::runtime_error("TIFF row");
        }
        return;
    }
    const bool alpha = picture.layout == TiffLayout::RgbAlpha;
    const std::uint16_t channels = alpha ? 4 : 3;
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, alpha ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_LZW);
    if (alpha) {
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    for (std::uint32_t y = 0; y < height; ++y) {
        row.clear();
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = &image.pixels[(std::size_t(y) * width + x) * 4];
            // With three channels the fourth byte of the pixel, its alpha, is left out.
            row.insert(row.end(), p, p + channels);
        }
        if (TIFFWriteScanline(tiff, row.data(), y, 0) < 0) throw std::runtime_error("TIFF row");
    }
}

}  // namespace

std::vector<std::uint8_t> tiff_file(const std::vector<TiffPicture>& pictures) {
    TempDir dir;
    const auto path = dir / "image.tif";
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) throw std::runtime_error("TIFF open");
    for (const TiffPicture& picture : pictures) {
        write_picture(tiff, picture);
        TIFFWriteDirectory(tiff);
    }
    // Closing comes before reading, so that everything libtiff still holds is in the file.
    TIFFClose(tiff);
    const std::string bytes = read_file(path);
    return {bytes.begin(), bytes.end()};
}

}  // namespace test
