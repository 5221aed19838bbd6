#pragma once
// Pixels of a rendered page at a point of page space, from the engine or from Poppler's
// pdftoppm (a second, independent reader of what the program writes).

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "pdf/bytes.h"
#include "pdf/document.h"
#include "support/temp_dir.h"

namespace test {

using Pixel = std::array<std::uint8_t, 3>;

// An RGB image, rows top to bottom, rendered at `scale` pixels per point (72 dpi by default).
struct PageImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    float scale = 1;
    // The pixel under the page point (x, y) of an unrotated page.
    Pixel at(float x, float y) const;
    // The pixel in `column` and `row` (clamped to the image).
    Pixel pixel(int column, int row) const;
};

// The first page of the document rendered by the engine at `scale` pixels per point.
PageImage engine_render(const Document& document, float scale = 1);

// Page `page` (1-based) of `file` rendered by pdftoppm at `dpi`; nothing when it cannot be run.
std::optional<PageImage> poppler_render(const TempDir& dir, const pdf::Bytes& file, int page = 1, int dpi = 72);

// True when every channel is within `tolerance` of the wanted colour.
bool near(Pixel got, Pixel want, int tolerance = 40);

}  // namespace test
