/*
 * Builds a page of mixed content kinds, renders it, and counts the pixels that differ between two
 * such renderings. The comparison relies on the 200-point page and the 400-pixel size used here.
 */
#include "support/fragile_page.h"

#include <cstdlib>
#include <stdexcept>

#include "support/content_fixture.h"

namespace test {

pdf::Bytes fragile_page(const std::string& extra) {
    ContentPdf pdf;
    QPDFObjectHandle res = pdf.resources({{"/Font", "/T3", pdf.type3_font()},
                                          {"/Font", "/F1", pdf.helvetica()},
                                          {"/Pattern", "/P0", pdf.pattern()},
                                          {"/Shading", "/Sh0", pdf.shading()},
                                          {"/XObject", "/Im0", pdf.image(4, 4, 0, 160, 0)}});
    pdf.page({"BT /T3 20 Tf 10 160 Td (aa) Tj ET\n"
              "q /Pattern cs /P0 scn 10 90 80 40 re f Q\n"
              "q 100 20 80 60 re W n /Sh0 sh Q\n"
              "BT /F1 12 Tf 10 60 Td (Texte) Tj ET\n"
              "q 30 0 0 30 150 150 cm /Im0 Do Q\n" + extra},
             res);
    return pdf.bytes();
}

pdf::RenderedPage render_fragile_page(const Document& doc) {
    // 400 pixels for 200 points give the two pixels a point that differing_pixels() converts with.
    auto rendered = doc.render_page(0, 400);
    if (!rendered) throw std::runtime_error(rendered.error().full_message());
    return *rendered;
}

int differing_pixels(const pdf::RenderedPage& a, const pdf::RenderedPage& b,
                     const std::vector<std::array<double, 4>>& skip) {
    int differing = 0;
    for (int y = 0; y < a.pixel_height; ++y) {
        for (int x = 0; x < a.pixel_width; ++x) {
            const double px = x / 2.0;
            // Pixel rows run down while PDF points run up: pixel (100, 50) is point (50, 175).
            const double py = 200 - y / 2.0;
            bool skipped = false;
            // Each rectangle grows by one point on every side, so smoothed edges of the skipped
            // area are not counted.
            for (const auto& r : skip) skipped |= px >= r[0] - 1 && px <= r[2] + 1 && py >= r[1] - 1 && py <= r[3] + 1;
            if (skipped) continue;
            // The offset comes from `a` and is used for both, so the two renderings must have the
            // same size.
            const std::size_t at = (static_cast<std::size_t>(y) * a.pixel_width + x) * 4;
            for (int c = 0; c < 3; ++c) {
                // Differences up to 2 in a channel are ignored, and the fourth byte is not
                // compared. The break counts a pixel once.
                if (std::abs(a.pixels[at + c] - b.pixels[at + c]) > 2) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return differing;
}

}  // namespace test
