/*
 * Checks how recognised words become a hidden text layer on a PDF page. Two plain tests cover the
 * helpers: turning view coordinates into page coordinates and replacing characters that WinAnsi
 * lacks. The fixture then runs the whole chain: a text page is turned into an image-only PDF, the
 * OCR job reads it back, and the words are written into the document, which is saved and searched.
 * The last test feeds hand-made words, so it needs no OCR program.
 */
#include "services/ocr_layer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "organise/documents_building.h"
#include "organise/search_hit.h"
#include "organise/text_reading.h"
#include "pdf/document.h"
#include "services/ocr_job.h"
#include "support/document_fixture.h"
#include "support/page_pixels.h"
#include "support/pdf_builder.h"

namespace {

TEST(ViewQuadToPage, FollowsThePageRotation) {
    pdf::PageGeometry g;
    g.width = 200;
    g.height = 300;
    struct Case {
        std::uint32_t rotation;
        pdf::ViewPoint want;
    };
    // View y runs down from the top, page y up from the bottom. On this 200 × 300 page (10, 20)
    // gives y = 300 - 20 = 280 unrotated, swapped axes at 90, x = 200 - 10 = 190 at 180, and (200
    // - 20, 300 - 10) at 270. An angle that is no quarter turn, such as 45, counts as 0.
    const Case cases[] = {{0, {10, 280}}, {90, {20, 10}}, {180, {190, 20}}, {270, {180, 290}}, {45, {10, 280}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        g.rotation = c.rotation;
        EXPECT_EQ(pdf::view_point_to_page({10, 20}, g), c.want);
    }
    g.rotation = 0;
    g.origin_y = 20;
    EXPECT_EQ(pdf::view_point_to_page({10, 20}, g), (pdf::ViewPoint{10, 300}));
    // A word box at (10, 20), 30 × 5, on a page turned by 90: x 20..25, y 10..40.
    g.rotation = 90;
    g.origin_y = 0;
    const pdf::Quad quad = pdf::view_quad_to_page({{{10, 20}, {40, 20}, {10, 25}, {40, 25}}}, g);
    EXPECT_EQ(quad[0], (pdf::ViewPoint{20, 10}));
    EXPECT_EQ(quad[3], (pdf::ViewPoint{25, 40}));
}

TEST(WinAnsiSanitize, KeepsLatinAndCountsCharacters) {
    EXPECT_EQ(pdf::win_ansi_sanitize("déjà €"), "déjà €");
    // Each Greek letter takes two bytes in UTF-8 but gives one question mark: replacement goes by
    // character, not by byte.
    EXPECT_EQ(pdf::win_ansi_sanitize("αβγ"), "???");
    EXPECT_EQ(pdf::win_ansi_sanitize("a?b"), "a?b");
}

// Real Tesseract on a scanned page: the document keeps its look and gains searchable text.
class OcrLayerTest : public testing::Test {
protected:
    // A skip here also keeps the test body from running, so recognise() may dereference tesseract_
    // unchecked.
    void SetUp() override {
        tesseract_ = ocr::find_tesseract();
        if (!tesseract_) GTEST_SKIP() << "tesseract is not installed";
    }
    // The French text page rendered at 300 ppp by pdftoppm and wrapped as an image-only PDF.
    Document scanned(int rotate) {
        test::PdfBuilder builder;
        builder.page(595, 842).text("Le château dans la forêt", 72, 700, 24).text("Il est déjà midi.", 72, 650, 24);
        const auto source = builder.write(dir_ / "source.pdf");
        const std::string command = "pdftoppm -r 300 -png -singlefile '" + source.string() + "' '" +
                                    (dir_ / "scan").string() + "'";
        // Helpers that return a value cannot use ASSERT_*, so they throw; GoogleTest reports the
        // exception as a failure.
        if (std::system(command.c_str()) != 0) throw std::runtime_error("pdftoppm failed");
        if (!organise::images_to_pdf({dir_ / "scan.png"}, dir_ / "scan.pdf")) throw std::runtime_error("images_to_pdf");
        Document doc = test::open_document(dir_, pdf::to_bytes(test::read_file(dir_ / "scan.pdf")), "scanned.pdf");
        if (rotate != 0 && !test::rotate_page(doc, 0, rotate)) throw std::runtime_error("rotate");
        return doc;
    }
    std::vector<ocr::OcrPageWords> recognise(const Document& doc) {
        ocr::OcrJob job(*tesseract_, "fra", 300, {0}, 2);
        // The job is polled: a step that is neither failed nor done means wait 10 ms and ask
        // again. 6000 rounds bound the sleeping to about 60 s.
        for (int i = 0; i < 6000; ++i) {
            ocr::OcrStep step = job.step(doc);
            if (auto* failed = std::get_if<ocr::OcrFailed>(&step)) throw std::runtime_error(failed->message);
            if (std::holds_alternative<ocr::OcrDone>(step)) return job.results();
            usleep(10000);
        }
        throw std::runtime_error("OCR timeout");
    }
    std::string pdftotext(Document& doc) {
        const auto saved = dir_ / "saved.pdf";
        if (!doc.save_to(saved)) return {};
        const std::string command = "pdftotext -enc UTF-8 '" + saved.string() + "' '" + (dir_ / "text.txt").string() + "'";
        if (std::system(command.c_str()) != 0) return {};
        return test::read_file(dir_ / "text.txt");
    }
    std::optional<std::filesystem::path> tesseract_;
    test::TempDir dir_;
};

TEST_F(OcrLayerTest, MakesAScanSearchableWithoutChangingItsLook) {
    for (int rotate : {0, 90}) {
        SCOPED_TRACE(rotate);
        Document doc = scanned(rotate);
        const test::PageImage before = test::engine_render(doc);
        // Counted after scanned(), so anything the preparation left on the undo stack does not
        // disturb the check for exactly one new step.
        const std::size_t undo_before = doc.undo_stack().size();
        auto pages = recognise(doc);
        auto written = services::add_ocr_text_layer(doc, pages);
        ASSERT_TRUE(written) << written.error().message();
        // The page holds 5 + 4 = 9 words; the bound leaves room for one lost or merged in
        // recognition.
        EXPECT_GE(*written, 8u);
        EXPECT_EQ(doc.undo_stack().size(), undo_before + 1);
        const std::string text = pdftotext(doc);
        for (const char* word : {"château", "forêt", "déjà"}) EXPECT_NE(text.find(word), std::string::npos) << text;
        EXPECT_EQ(test::engine_render(doc).rgb, before.rgb);

        // The words lie where the page shows them: text search finds "château" near its image.
        auto hits = organise::find_text(doc, "château", false, false);
        ASSERT_TRUE(hits);
        ASSERT_EQ(hits->size(), 1u);

        ASSERT_TRUE(doc.undo());
        EXPECT_EQ(pdftotext(doc).find("château"), std::string::npos);
    }
}

TEST(OcrLayer, RefusesAMissingPageBeforeChangingAnything) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(100, 100).bytes());
    // The first entry is valid on this one-page document and the second, index 3, is not. Writing
    // entries as they come would leave a change behind before the error.
    std::vector<ocr::OcrPageWords> pages{{0, {{"mot", 1, 1, 20, 10}}}, {3, {{"x", 1, 1, 20, 10}}}};
    auto written = services::add_ocr_text_layer(doc, pages);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message(), "Page 4 inexistante");
    EXPECT_TRUE(doc.undo_stack().empty());
    pages.pop_back();
    // A second entry for the same page without words is accepted, and the result counts words, not
    // entries: 1.
    pages.push_back({0, {}});
    EXPECT_EQ(*services::add_ocr_text_layer(doc, pages), 1u);
}

}  // namespace
