/*
 * Each test builds a small PDF in a temporary folder, exports one page as an image, and judges the
 * result by what is on disk afterwards. The size tests go through the fixture's helper, which
 * decodes the written file again, so they measure the real image and not a reported size. The
 * refusal test calls the exporter directly, because there it needs the error and the absence of a
 * file.
 */
#include <gtest/gtest.h>

#include "organise/documents_building.h"
#include "pdf/document.h"
#include "pdf/file_io.h"
#include "platform/image_codec.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

class PngExport : public testing::Test {
protected:
    // The pixel size of the PNG file written for the first page of a one-page document.
    std::pair<int, int> export_size(double width, double height, float dpi) {
        // Page sizes are in points, 72 to the inch, so the expected pixel width is width × dpi /
        // 72 before any bound applies.
        Document doc = test::open_document(dir_, test::PdfBuilder().page(width, height).bytes());
        const auto path = dir_ / "page-1.png";
        auto exported = organise::export_page_png(doc, 0, dpi, path);
        EXPECT_TRUE(exported) << exported.error().message();
        auto image = platform::decode_image_as(pdf::read_whole_file(path).value_or(pdf::Bytes{}), platform::ImageFormat::Png);
        EXPECT_TRUE(image);
        // A failed export or decode yields 0 × 0, so the caller's size check fails too and nothing
        // is dereferenced.
        return image ? std::pair{image->width, image->height} : std::pair{0, 0};
    }
    test::TempDir dir_;
};

}  // namespace

TEST_F(PngExport, WidthFollowsTheResolutionWithinBounds) {
    struct Case {
        double width, height;
        float dpi;
        int want_width;
    };
    // At 150 dpi, 10 points give 20.8 pixels, raised to 40, and 5000 points give 10,416, cut to
    // 6000.
    const Case cases[] = {
        {595, 20, 150, 1239},  // 1239.58: truncated
        {10, 10, 150, 40},     // lower bound
        {5000, 10, 150, 6000}, // upper bound
        {595, 10, 72, 595},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " × " << c.height << " at " << c.dpi);
        EXPECT_EQ(export_size(c.width, c.height, c.dpi).first, c.want_width);
    }
}

TEST_F(PngExport, TallPagesAreBoundedInHeightToo) {
    // 40 pixels wide would make it 57,600 high.
    const auto [width, height] = export_size(10, 14400, 72);
    EXPECT_EQ(height, 12000);
    // The height bound wins over the minimum width: 40 × 12000 / 57600 is 8.33, truncated to 8.
    EXPECT_EQ(width, 8);
}

TEST_F(PngExport, RefusesMissingPagesAndNamesWithoutAnImageFormat) {
    Document doc = test::open_document(dir_, test::PdfBuilder().page(595, 842).page(595, 842).bytes());
    // The index counts from 0 and the message from 1: index 2 in a two-page document is page 3.
    auto missing = organise::export_page_png(doc, 2, 150, dir_ / "page-3.png");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "Page 3 inexistante");
    for (const char* name : {"page", "page.jpg"}) {
        SCOPED_TRACE(name);
        auto refused = organise::export_page_png(doc, 0, 150, dir_ / name);
        ASSERT_FALSE(refused);
        // A refusal must leave no file behind, not even an empty one.
        EXPECT_FALSE(std::filesystem::exists(dir_ / name));
    }
}
