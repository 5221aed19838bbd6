// Writing the images of a document as PNG files.
#include <gtest/gtest.h>

#include <fstream>

#include "objects/image_operations.h"
#include "objects/repetition_key.h"
#include "object_fixture.h"
#include "pdf/document.h"
#include "platform/image_codec.h"
#include "support/content_fixture.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

// Keeps the order of the returned paths, so the comparisons below also check the order in which
// files are reported.
std::vector<std::string> names(const std::vector<std::filesystem::path>& paths) {
    std::vector<std::string> out;
    for (const auto& p : paths) out.push_back(p.filename().string());
    return out;
}

// Pages of images: each page lists its images as (width, height, grey level); text is drawn
// between them so that object indices have gaps.
pdf::Bytes pages_of_images(const std::vector<std::vector<std::array<int, 3>>>& pages) {
    test::ContentPdf pdf;
    for (const auto& images : pages) {
        // The entries are rebuilt for each page, so image names start again at /Im0 on each one.
        std::vector<std::tuple<std::string, std::string, QPDFObjectHandle>> entries{{"/Font", "/F1", pdf.helvetica()}};
        std::string content;
        for (std::size_t i = 0; i < images.size(); ++i) {
            const auto [w, h, grey] = images[i];
            const std::string name = "/Im" + std::to_string(i);
            // The grey level goes into all three channels, so any one channel of a decoded pixel
            // identifies the picture.
            entries.emplace_back("/XObject", name, pdf.image(w, h, grey, grey, grey));
            // Each round draws a text and then an image, so image i is object 2i + 1, and the file
            // names, which count from 1, give it 2i + 2: 002, 004, 006. Each image is drawn at 20
            // × 20 points whatever its pixel size, so a size filter can only give the expected
            // lists by looking at pixels.
            content += "BT /F1 10 Tf 10 10 Td (x) Tj ET q 20 0 0 20 10 40 cm " + name + " Do Q\n";
        }
        pdf.page({content}, pdf.resources(entries));
    }
    return pdf.bytes();
}

// The format is imposed, so a file that has a .png name but other contents fails here.
platform::RgbaImage read_png(const std::filesystem::path& path) {
    const std::string file = test::read_file(path);
    auto image = platform::decode_image_as(pdf::Bytes(file.begin(), file.end()), platform::ImageFormat::Png);
    EXPECT_TRUE(image) << path;
    return image ? *image : platform::RgbaImage{};
}

TEST(ExtractImages, NamesFilesByPageAndObjectAndFiltersBySizeAndRepeats) {
    test::TempDir dir;
    // Page 1: text, image, text, image; page 2: the same logo, a 15 × 800 strip, 20 × 10 and 10 × 20
    // pictures of the same bytes.
    Document doc = test::open_document(
        dir, pages_of_images({{{4, 2, 10}, {3, 3, 20}}, {{4, 2, 10}, {15, 800, 30}, {20, 10, 40}, {10, 20, 40}}}));
    struct Case {
        const char* name;
        std::uint32_t min_width, min_height;
        bool dedupe;
        std::vector<std::string> written;
    };
    // The limits are inclusive: the 15-wide strip passes a minimum of 15 and fails 16. Dropping
    // repeats removes only the second page's logo, the later of the two; the 20 × 10 and 10 × 20
    // pictures both stay although their bytes are equal. Skipped images leave gaps in the numbers
    // and the others are not renumbered.
    const Case cases[] = {
        {"everything", 0, 0, false,
         {"page-001-image-002.png", "page-001-image-004.png", "page-002-image-002.png", "page-002-image-004.png",
          "page-002-image-006.png", "page-002-image-008.png"}},
        {"repeats once", 0, 0, true,
         {"page-001-image-002.png", "page-001-image-004.png", "page-002-image-004.png", "page-002-image-006.png",
          "page-002-image-008.png"}},
        {"at least 16 wide", 16, 0, false, {"page-002-image-006.png"}},
        {"at least 15 wide", 15, 0, true, {"page-002-image-004.png", "page-002-image-006.png"}},
        {"at least 20 high", 0, 20, false, {"page-002-image-004.png", "page-002-image-008.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, otherwise files from the previous case would force
        // numbered names. Neither level exists yet, so extraction has to create both.
        const auto folder = dir / c.name / "deeper";
        auto written = objects::extract_images(doc, folder, c.min_width, c.min_height, c.dedupe);
        ASSERT_TRUE(written) << written.error().message();
        EXPECT_EQ(names(*written), c.written);
    }
    // The strip is drawn as a square on the page, so 15 × 800 shows that the stored pixels are
    // written, not a rendering.
    const platform::RgbaImage strip = read_png(dir / "everything" / "deeper" / "page-002-image-004.png");
    EXPECT_EQ(strip.width, 15);
    EXPECT_EQ(strip.height, 800);
    EXPECT_EQ(strip.pixels[0], 30);
    EXPECT_TRUE(doc.undo_stack().empty());
    EXPECT_FALSE(doc.modified());
}

TEST(ExtractImages, NeverReplacesAFile) {
    test::TempDir dir;
    Document doc = test::open_document(dir, pages_of_images({{{4, 2, 10}}}));
    // Each run finds the names of the earlier ones taken and moves to the next number, starting at
    // 2. Repeats are dropped here too, yet the picture is written again each time: they are
    // tracked within one call only.
    for (const char* want : {"page-001-image-002.png", "page-001-image-002 (2).png", "page-001-image-002 (3).png"}) {
        auto written = objects::extract_images(doc, dir / "out", 0, 0, true);
        ASSERT_TRUE(written);
        EXPECT_EQ(names(*written), std::vector<std::string>{want});
    }
    // With every numbered name taken, it fails rather than write over one.
    const auto folder = dir / "full";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "page-001-image-002.png") << "mine";
    // Empty files are enough to occupy the names 2 to 9999. Each temporary stream closes at once,
    // so the loop does not run out of open files.
    for (int k = 2; k <= 9999; ++k) std::ofstream(folder / ("page-001-image-002 (" + std::to_string(k) + ").png"));
    auto refused = objects::extract_images(doc, folder, 0, 0, true);
    ASSERT_FALSE(refused);
    // A search from position 0 that returns 0 means "starts with"; the reason after the colon is
    // left unchecked. The message names the plain file, not the last number tried.
    EXPECT_EQ(refused.error().message().rfind("Écriture de " + (folder / "page-001-image-002.png").string() + " impossible : ", 0), 0u);
    EXPECT_EQ(test::read_file(folder / "page-001-image-002.png"), "mine");
}

TEST(ExtractImages, ReportsWhatCannotBeDone) {
    test::TempDir dir;
    Document empty = test::open_document(dir, test::PdfBuilder().page(100, 100).text("Rien", 10, 10).bytes(), "vide.pdf");
    // A document without images is a success with an empty list, and the folder is created all the
    // same.
    auto none = objects::extract_images(empty, dir / "a" / "b", 0, 0, true);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b"));
    // A regular file stands where a parent folder is needed, so the folder cannot be created and
    // the call must fail even with nothing to write.
    std::ofstream(dir / "fichier") << "x";
    EXPECT_FALSE(objects::extract_images(empty, dir / "fichier" / "sous-dossier", 0, 0, true));
}

TEST(RepetitionKey, TellsSizesApartAndMatchesEqualPictures) {
    // 800 bytes fit both 20 × 10 and 10 × 20 pixels, so only the dimensions can tell the two
    // pictures apart.
    const std::vector<std::uint8_t> bytes(20 * 10 * 4, 7);
    const platform::RgbaImage wide{20, 10, bytes}, tall{10, 20, bytes}, again{20, 10, bytes};
    EXPECT_EQ(objects::repetition_key(wide), objects::repetition_key(again));
    EXPECT_NE(objects::repetition_key(wide), objects::repetition_key(tall));
}

}  // namespace
