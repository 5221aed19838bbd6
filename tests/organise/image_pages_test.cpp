/*
 * Builds PDFs from image files and checks where each picture lands on its page. The fixture writes
 * small images in several formats into a temporary folder, the tests pass their paths to
 * images_to_pdf, and image_bounds reads the resulting file back through the engine to get one
 * rectangle per page. The expected rectangles follow from one pixel taking one point on an A4
 * page, with larger pictures scaled down. Other tests look at the colours of the rendered page, at
 * transparency masks and at the errors for files that cannot be read.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "organise/documents_building.h"
#include "organise_fixtures.h"
#include "pdf/document.h"
#include "pdf/file_io.h"
#include "platform/image_codec.h"
#include "support/exif_jpeg.h"
#include "support/page_pixels.h"
#include "support/temp_dir.h"
#include "support/tiff_writer.h"

namespace {

// A rectangle in PDF points with the origin at the bottom left of the page, so top is greater than
// bottom.
struct Bounds {
    float left = 0, bottom = 0, right = 0, top = 0;
};

class ImagePages : public testing::Test {
protected:
    void SetUp() override {
        auto doc = Document::open(std::nullopt);
        ASSERT_TRUE(doc);
        doc_.emplace(std::move(*doc));
    }

    // A PNG file of w × h pixels, all of one colour and alpha.
    std::filesystem::path png(const std::string& name, int w, int h, std::uint8_t alpha = 255) {
        platform::RgbaImage image{w, h, {}};
        // Four bytes are added per pixel. Alpha applies to the whole picture: 255 makes it opaque
        // and a lower value translucent throughout.
        for (int i = 0; i < w * h; ++i) image.pixels.insert(image.pixels.end(), {200, 40, 40, alpha});
        return write(name, platform::encode_png(image).value());
    }
    // A BMP file of w × h grey pixels: quick to write and read at the sizes the layout needs.
    std::filesystem::path bmp(const std::string& name, int w, int h) {
        std::vector<std::uint8_t> out;
        // One byte per pixel, matching the single component passed to the writer. The width is
        // widened to size_t before the multiplication, so the product is not computed in int.
        const std::vector<std::uint8_t> pixels(std::size_t(w) * h, 128);
        stbi_write_bmp_to_func(append, &out, w, h, 1, pixels.data());
        return write(name, out);
    }
    // Callback for the stb writers, which hand over a file in pieces. Each piece must be added
    // behind the ones before it, and the context pointer is the vector that collects them.
    static void append(void* out, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(out);
        bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    }
    std::filesystem::path write(const std::string& name, const pdf::Bytes& bytes) {
        const auto path = dir_ / name;
        EXPECT_TRUE(pdf::write_file_synced(path, bytes, std::nullopt));
        return path;
    }

    // The bounds of each page's single image object, as the engine reads the written file.
    static std::vector<std::optional<Bounds>> image_bounds(const std::filesystem::path& file) {
        auto engine = pdf::EngineDocument::load(pdf::share(pdf::read_whole_file(file).value()));
        EXPECT_TRUE(engine);
        std::vector<std::optional<Bounds>> out;
        const pdf::PdfiumApi& api = pdf::engine();
        // EXPECT_TRUE does not stop the function, so the loop tests the engine document again
        // before using it. The page handle lives for one turn of the loop and is gone before the
        // document it came from.
        for (std::size_t i = 0; engine && i < engine->page_count(); ++i) {
            pdf::PageHandle page(api.FPDF_LoadPage(engine->handle(), static_cast<int>(i)));
            EXPECT_EQ(api.FPDF_GetPageWidthF(page.get()), 595.0f);
            EXPECT_EQ(api.FPDF_GetPageHeightF(page.get()), 842.0f);
            // A page that does not hold exactly one object gets an empty entry instead of being
            // left out. Entry i therefore still belongs to page i, and the caller's ASSERT points
            // at the right one.
            if (api.FPDFPage_CountObjects(page.get()) != 1) {
                out.emplace_back();
                continue;
            }
            Bounds b;
            api.FPDFPageObj_GetBounds(api.FPDFPage_GetObject(page.get(), 0), &b.left, &b.bottom, &b.right, &b.top);
            out.push_back(b);
        }
        return out;
    }

    test::TempDir dir_;
    std::optional<Document> doc_;
};

}  // namespace

TEST_F(ImagePages, CentresEachImageOnAnA4PageReducedToFit) {
    struct Case {
        int w, h;
        Bounds want;
    };
    // Margins of 28 points leave 539 × 786 of the 595 × 842 page. The 1000 × 500 image is scaled
    // by 0.539 to 539 × 269.5, so its bottom is (842 - 269.5) / 2 = 286.25. The 200 × 100 one fits
    // and is not enlarged: its left is (595 - 200) / 2 = 197.5. The 600 × 2000 one is limited by
    // its height: 786 / 2000 = 0.393 gives a width of 235.8.
    const Case cases[] = {
        {1000, 500, {28, 286.25f, 567, 555.75f}},
        {200, 100, {197.5f, 371, 397.5f, 471}},
        {600, 2000, {179.6f, 28, 415.4f, 814}},
    };
    std::vector<std::filesystem::path> images;
    for (const Case& c : cases) images.push_back(bmp(fmt::format("{}x{}.bmp", c.w, c.h), c.w, c.h));
    const auto destination = dir_ / "images.pdf";
    ASSERT_TRUE(organise::images_to_pdf(images, destination));

    const auto bounds = image_bounds(destination);
    ASSERT_EQ(bounds.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(images[i].filename().string());
        ASSERT_TRUE(bounds[i]);
        // The layout is computed in fractions and passes through numbers written in the file, so a
        // twentieth of a point is allowed.
        EXPECT_NEAR(bounds[i]->left, cases[i].want.left, 0.05);
        EXPECT_NEAR(bounds[i]->bottom, cases[i].want.bottom, 0.05);
        EXPECT_NEAR(bounds[i]->right, cases[i].want.right, 0.05);
        EXPECT_NEAR(bounds[i]->top, cases[i].want.top, 0.05);
    }
    EXPECT_EQ(organise_test::read_with_qpdf(pdf::read_whole_file(destination).value()).names.size(), 3u);
}

// A phone's photograph stored on its side goes on the page as it shows: upright, its sides
// swapped by a quarter turn, whichever way the turn goes.
TEST_F(ImagePages, PhotographsArePlacedAsTheirOrientationShowsThem) {
    // The table below implies a stored picture with red and green on top, blue and white
    // underneath. Orientation 6 shows it turned a quarter clockwise, which brings the lower left
    // corner (blue) to the top left and the upper left (red) to the top right. Orientation 8 turns
    // it the other way, and 3 turns it upside down.
    const auto stored = test::quadrant_jpeg(400, 200);
    const struct Case {
        int orientation;
        test::Colour top_left, top_right;
    } cases[] = {{6, test::kQuadrantBlue, test::kQuadrantRed}, {8, test::kQuadrantGreen, test::kQuadrantWhite},
                 {3, test::kQuadrantWhite, test::kQuadrantBlue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const auto photo = write("photo.jpg", test::with_exif_orientation(stored, c.orientation));
        const auto destination = dir_ / "photo.pdf";
        ASSERT_TRUE(organise::images_to_pdf({photo}, destination));
        const auto bounds = image_bounds(destination);
        ASSERT_EQ(bounds.size(), 1u);
        ASSERT_TRUE(bounds[0]);
        // EXIF orientations 5 to 8 swap width and height, so the 400 × 200 picture takes 200 × 400
        // points. Both shapes fit within the margins, so no scaling enters the expected sizes.
        const bool turned = c.orientation >= 5;
        EXPECT_NEAR(bounds[0]->right - bounds[0]->left, turned ? 200 : 400, 0.05);
        EXPECT_NEAR(bounds[0]->top - bounds[0]->bottom, turned ? 400 : 200, 0.05);
        // Read back by another reader, the picture's top corners show what the photograph showed.
        const auto page = test::poppler_render(dir_, pdf::read_whole_file(destination).value());
        ASSERT_TRUE(page);
        const auto shows = [&](float x, float y, const test::Colour& want) {
            // Sampled 15 points inside the corners, away from blended edges and well within a
            // quadrant, which is at least 100 points on each side. The tolerance of 50 allows for
            // JPEG losses and for rendering.
            const test::Pixel p = page->at(x, y);
            return test::near(p, {std::uint8_t(want[0]), std::uint8_t(want[1]), std::uint8_t(want[2])}, 50);
        };
        EXPECT_TRUE(shows(bounds[0]->left + 15, bounds[0]->top - 15, c.top_left));
        EXPECT_TRUE(shows(bounds[0]->right - 15, bounds[0]->top - 15, c.top_right));
    }
}

TEST_F(ImagePages, KeepsTransparencyOnlyWhereThereIsSome) {
    const auto destination = dir_ / "images.pdf";
    // Two pages that differ in alpha: 255 throughout, then 128 throughout.
    ASSERT_TRUE(organise::images_to_pdf({png("opaque.png", 4, 4), png("voile.png", 4, 4, 128)}, destination));
    std::vector<bool> masked;
    auto read = pdf::read_pdf(pdf::read_whole_file(destination).value(), [&](QPDF& q) -> pdf::Status {
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(q).getAllPages()) {
            // With one image per page, the flags come out in page order. The /SMask entry is where
            // a PDF image keeps its alpha.
            for (auto& [name, image] : page.getImages()) masked.push_back(image.getDict().hasKey("/SMask"));
        }
        return {};
    });
    ASSERT_TRUE(read);
    EXPECT_EQ(masked, (std::vector<bool>{false, true}));
}

TEST_F(ImagePages, ReadsEachFileAsTheFormatItsNameSays) {
    // Valid JPEG data under a .png name. It has to be refused, which shows that the format comes
    // from the name and is not detected from the content.
    const auto jpeg_named_png = write("photo.png", [] {
        std::vector<std::uint8_t> out;
        const std::uint8_t pixels[4 * 4 * 3] = {};
        stbi_write_jpg_to_func(append, &out, 4, 4, 3, pixels, 90);
        return out;
    }());
    // Just the opening mark of a TIFF file, with no picture behind it.
    const auto tiff = write("scan.tif", pdf::to_bytes("II*\0"));
    const auto missing = dir_ / "absente.png";
    const auto destination = write("images.pdf", pdf::to_bytes("ancien"));
    for (const auto& bad : {jpeg_named_png, tiff, missing}) {
        SCOPED_TRACE(bad.filename().string());
        // The good image comes first, so each failure happens after one picture was accepted. The
        // message must name the bad file, and the destination must still hold its old bytes after
        // the three attempts.
        auto built = organise::images_to_pdf({png("bonne.png", 2, 2), bad}, destination);
        ASSERT_FALSE(built);
        EXPECT_EQ(built.error().message(), "Impossible de lire l'image " + bad.string());
        EXPECT_NE(built.error().cause(), nullptr);
    }
    EXPECT_EQ(pdf::read_whole_file(destination).value(), pdf::to_bytes("ancien"));

    auto none = organise::images_to_pdf({}, destination);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message(), "Aucune image sélectionnée.");
}

// A TIFF file of several pages (a scan) gives one page per picture, in order; its thumbnail none.
TEST_F(ImagePages, EachPictureOfATiffFileIsAPage) {
    const auto grey = [](int w, int h) {
        return platform::RgbaImage{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 200)};
    };
    // Four pictures are stored but three pages are expected, since the second is marked as a
    // thumbnail. The others use different layouts, and their different sizes make a wrong order
    // visible.
    const auto scan = write("scan.tiff", test::tiff_file({{grey(200, 100)},
                                                          {grey(20, 10), test::TiffLayout::Thumbnail},
                                                          {grey(100, 200), test::TiffLayout::Bilevel},
                                                          {grey(300, 300), test::TiffLayout::RgbAlpha}}));
    const auto destination = dir_ / "images.pdf";
    ASSERT_TRUE(organise::images_to_pdf({png("avant.png", 50, 50), scan}, destination));
    const auto bounds = image_bounds(destination);
    ASSERT_EQ(bounds.size(), 4u);
    // The PNG given first, then the three full pictures of the scan. All fit within the margins,
    // so the sizes in points equal those in pixels.
    const float widths[] = {50, 200, 100, 300};
    const float heights[] = {50, 100, 200, 300};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(bounds[i]);
        EXPECT_NEAR(bounds[i]->right - bounds[i]->left, widths[i], 0.05);
        EXPECT_NEAR(bounds[i]->top - bounds[i]->bottom, heights[i], 0.05);
    }
}
