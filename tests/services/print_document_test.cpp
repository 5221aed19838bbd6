/*
 * Checks the PDF made for printing by looking at the printed faces instead of its internal
 * structure. Pages filled with one known colour each go through print_pdf_bytes with an imposition
 * request, Poppler renders a face, and pixels sampled at chosen points tell which page landed
 * there and which way it was turned. Copy counts leave no trace in the pixels, so they are read
 * from the catalog with qpdf. The remaining tests cover refused requests and the on-screen
 * preview, which must leave the document untouched.
 */
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "pdf/document.h"
#include "pdf/object_model.h"
#include "services/imposition.h"
#include "services/print_document.h"
#include "support/document_fixture.h"
#include "support/page_pixels.h"
#include "support/pdf_builder.h"

namespace {

// One distinct colour per page, so a render tells which page lies where.
const test::Rgb kColours[] = {{1, 0, 0},     {0, 0.6, 0},   {0, 0, 1},   {1, 1, 0},
                              {1, 0, 1},     {0, 1, 1},     {0.5, 0, 0}, {0, 0, 0.5}};

// The cast drops the fraction, so 0.5 becomes 127 (from 127.5) and 0.6 becomes 153. Rendered
// colours may differ slightly, which is why they are compared through test::near.
test::Pixel pixel_of(const test::Rgb& c) {
    return {static_cast<std::uint8_t>(c.r * 255), static_cast<std::uint8_t>(c.g * 255),
            static_cast<std::uint8_t>(c.b * 255)};
}

// Takes at most 8 pages, since page i uses entry i of kColours and the table has eight.
pdf::Bytes coloured_pages(std::size_t count, double width = 595, double height = 842) {
    test::PdfBuilder builder;
    for (std::size_t i = 0; i < count; ++i) builder.page(width, height).rect(0, 0, width, height, kColours[i]);
    return builder.bytes();
}

// Lists the 0-based indexes 0 to pages - 1. Passing 0 leaves the list empty, for tests that fill
// it themselves or want it refused.
printing::ImpositionRequest request_for(printing::PrintLayout layout, std::size_t pages) {
    printing::ImpositionRequest request;
    request.layout = layout;
    for (std::size_t i = 0; i < pages; ++i) request.pages.push_back(i);
    return request;
}

class PrintDocumentTest : public testing::Test {
protected:
    Document open(const pdf::Bytes& bytes) { return test::open_document(dir_, bytes); }
    // The 1-based page of the print PDF, rendered by Poppler.
    test::PageImage render(const pdf::Bytes& file, int page) {
        // The file is rendered afresh at each call, so a test can ask for the faces in whatever
        // order it likes.
        auto image = test::poppler_render(dir_, file, page);
        if (!image) throw std::runtime_error("pdftoppm failed");
        return *image;
    }
    test::TempDir dir_;
};

TEST_F(PrintDocumentTest, BookletsPutPagesInFoldingOrder) {
    struct Case {
        std::size_t pages;
        bool right_binding;
        std::vector<std::pair<int, int>> faces;  // 1-based page per cell, 0 empty
    };
    // The page count is padded with blanks to a multiple of 4, then sheets are filled from the
    // outside in. With 5 pages, places 6, 7 and 8 are blank: the 8-page order 8-1, 2-7, 6-3, 4-5
    // becomes 0-1, 2-0, 0-3, 4-5. One page still takes both faces of a sheet. Right binding swaps
    // the two cells of each face.
    const Case cases[] = {
        {8, false, {{8, 1}, {2, 7}, {6, 3}, {4, 5}}},
        {8, true, {{1, 8}, {7, 2}, {3, 6}, {5, 4}}},
        {5, false, {{0, 1}, {2, 0}, {0, 3}, {4, 5}}},
        {1, false, {{0, 1}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, right " << c.right_binding);
        Document doc = open(coloured_pages(c.pages));
        auto request = request_for(printing::PrintLayout::Booklet, c.pages);
        request.right_binding = c.right_binding;
        auto bytes = services::print_pdf_bytes(doc, request);
        ASSERT_TRUE(bytes) << bytes.error().message();
        for (std::size_t f = 0; f < c.faces.size(); ++f) {
            const test::PageImage face = render(*bytes, static_cast<int>(f) + 1);
            EXPECT_GT(face.width, face.height);  // landscape sheet
            const int expected[] = {c.faces[f].first, c.faces[f].second};
            for (int cell = 0; cell < 2; ++cell) {
                // A quarter and three quarters of the width are the middles of the two halves, far
                // from the fold and the edges.
                const float x = face.width * (cell == 0 ? 0.25f : 0.75f);
                // A blank cell must be paper white; otherwise the 1-based page number is turned
                // into a table index.
                const test::Pixel want = expected[cell] == 0 ? test::Pixel{255, 255, 255}
                                                             : pixel_of(kColours[expected[cell] - 1]);
                EXPECT_TRUE(test::near(face.at(x, face.height / 2.0f), want)) << "face " << f + 1 << " cell " << cell;
            }
        }
    }
}

TEST_F(PrintDocumentTest, GridsFillColumnByColumnWhenAsked) {
    Document doc = open(coloured_pages(4));
    auto request = request_for(printing::PrintLayout::Grid, 4);
    request.cols = request.rows = 2;
    request.column_major = true;
    request.orientation = printing::PageOrientation::Portrait;
    auto bytes = services::print_pdf_bytes(doc, request);
    ASSERT_TRUE(bytes);
    const test::PageImage face = render(*bytes, 1);
    // Heights passed to at() are measured from the bottom, so h * 0.75 lies in the top row. Pages
    // 2 and 3 carry the proof: filling row by row would exchange them.
    const float w = face.width, h = face.height;
    EXPECT_TRUE(test::near(face.at(w * 0.25f, h * 0.75f), pixel_of(kColours[0])));  // top left: 1
    EXPECT_TRUE(test::near(face.at(w * 0.75f, h * 0.75f), pixel_of(kColours[2])));  // top right: 3
    EXPECT_TRUE(test::near(face.at(w * 0.25f, h * 0.25f), pixel_of(kColours[1])));  // bottom left: 2
    EXPECT_TRUE(test::near(face.at(w * 0.75f, h * 0.25f), pixel_of(kColours[3])));  // bottom right: 4
}

// The engine's page-to-form import captures a page as it is shown: turned by its /Rotate and cut
// to its crop box. The imposition relies on it and adds no correction of its own.
TEST_F(PrintDocumentTest, RotatedAndCroppedPagesComeOutAsShown) {
    // Page 1: portrait, /Rotate 90, its unrotated bottom band red: shown, that band is on the left.
    // Page 2: 600 × 600, green lower-left quarter, cropped to it.
    pdf::Bytes file = test::PdfBuilder()
                          .page(595, 842).rotate(90).rect(0, 0, 595, 842, {0, 0, 1}).rect(0, 0, 595, 100, {1, 0, 0})
                          .page(600, 600).rect(0, 0, 600, 600, {0.5, 0.5, 0.5}).rect(0, 0, 300, 300, {0, 0.6, 0})
                          .bytes();
    // The crop box is added in a second pass with qpdf, on the page at index 1. It keeps only the
    // green quarter, so grey in the print would mean that the crop was ignored.
    file = *pdf::rewrite_pdf(file, [](QPDF& q) -> pdf::Status {
        QPDFPageDocumentHelper(q).getAllPages()[1].getObjectHandle().replaceKey(
            "/CropBox", QPDFObjectHandle::parse("[0 0 300 300]"));
        return {};
    });
    Document doc = open(file);

    auto rotated = request_for(printing::PrintLayout::Single, 1);
    auto bytes = services::print_pdf_bytes(doc, rotated);
    ASSERT_TRUE(bytes);
    test::PageImage face = render(*bytes, 1);
    EXPECT_GT(face.width, face.height);  // shown landscape: a landscape sheet
    // The red band is 100 deep and ends up along the left side, so a point 40 from that side is
    // inside it, while 40 from the right side is blue.
    EXPECT_TRUE(test::near(face.at(40, face.height / 2.0f), {255, 0, 0}));
    EXPECT_TRUE(test::near(face.at(face.width - 40.0f, face.height / 2.0f), {0, 0, 255}));

    auto cropped = request_for(printing::PrintLayout::Single, 0);
    cropped.pages = {1};
    bytes = services::print_pdf_bytes(doc, cropped);
    ASSERT_TRUE(bytes);
    face = render(*bytes, 1);
    // The crop box fills the sheet's width; nothing of the grey outside it shows.
    EXPECT_TRUE(test::near(face.at(face.width / 2.0f, face.height / 2.0f), {0, 153, 0}));
    // The square crop is as wide as the sheet and centred, so it reaches half a width above the
    // middle. A point at 0.45 of the width is still green, and 20 below the top edge lies on the
    // blank strip above it.
    EXPECT_TRUE(test::near(face.at(face.width / 2.0f, face.height / 2.0f + face.width * 0.45f), {0, 153, 0}));
    EXPECT_TRUE(test::near(face.at(face.width / 2.0f, face.height - 20.0f), {255, 255, 255}));
}

TEST_F(PrintDocumentTest, TurnsAPageToFillItsCellAndFramesIt) {
    // A landscape page whose left band is red: turned clockwise, the band comes on top.
    Document doc = open(test::PdfBuilder().page(842, 595).rect(0, 0, 842, 595, {0, 0, 1}).rect(0, 0, 100, 595, {1, 0, 0}).bytes());
    auto request = request_for(printing::PrintLayout::Grid, 1);
    request.orientation = printing::PageOrientation::Portrait;
    // The page is landscape and the sheet is forced to portrait, so only a quarter turn lets it
    // fill the cell. The direction matters: turned the other way, the red band would be at the
    // bottom.
    request.auto_rotate = true;
    auto bytes = services::print_pdf_bytes(doc, request);
    ASSERT_TRUE(bytes);
    test::PageImage face = render(*bytes, 1);
    EXPECT_LT(face.width, face.height);
    EXPECT_TRUE(test::near(face.at(face.width / 2.0f, face.height - 30.0f), {255, 0, 0}));
    EXPECT_TRUE(test::near(face.at(face.width / 2.0f, 30), {0, 0, 255}));

    // A white page with a frame: the frame's line shows at the placed box's edge.
    Document blank = open(test::PdfBuilder().page(595, 842).bytes());
    auto framed = request_for(printing::PrintLayout::Single, 1);
    framed.margin = 20;
    framed.border = true;
    bytes = services::print_pdf_bytes(blank, framed);
    ASSERT_TRUE(bytes);
    face = render(*bytes, 1);
    // The margin puts the left edge of the placed page at x = 20, so 20.2 falls on the frame line.
    // A thin line can blend with the paper when rendered, hence a bound instead of an exact black.
    // At x = 60 the blank page must be pure white.
    EXPECT_LT(face.at(20.2f, 400)[0], 235);
    EXPECT_EQ(face.at(60, 400)[0], 255);
}

TEST_F(PrintDocumentTest, RecordsTheCopiesInTheViewerPreferences) {
    Document doc = open(coloured_pages(2));
    auto request = request_for(printing::PrintLayout::Single, 2);
    // Packs two facts into one number: the value of /NumCopies, or 0 without it, plus 1000 when
    // /Duplex is present.
    auto copies_of = [](const pdf::Bytes& file) {
        long long copies = 0;
        EXPECT_TRUE(pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
            auto prefs = q.getRoot().getKey("/ViewerPreferences");
            if (prefs.isDictionary() && prefs.getKey("/NumCopies").isInteger()) copies = prefs.getKey("/NumCopies").getIntValue();
            if (prefs.isDictionary() && prefs.hasKey("/Duplex")) copies += 1000;
            return {};
        }));
        return copies;
    };
    request.copies = 1;
    // A single copy writes no /NumCopies entry at all.
    EXPECT_EQ(copies_of(*services::print_pdf_bytes(doc, request)), 0);
    request.copies = 3;
    EXPECT_EQ(copies_of(*services::print_pdf_bytes(doc, request)), 3);

    // Other preferences written in the catalog stay.
    pdf::Bytes with_prefs = *pdf::rewrite_pdf(coloured_pages(1), [](QPDF& q) -> pdf::Status {
        q.getRoot().replaceKey("/ViewerPreferences", QPDFObjectHandle::parse("<< /Duplex /Simplex /NumCopies 9 >>"));
        return {};
    });
    auto rewritten = printing::set_pdf_num_copies(with_prefs, 2);
    ASSERT_TRUE(rewritten);
    // 1002 means that the old count of 9 was replaced by 2 and that /Duplex survived.
    EXPECT_EQ(copies_of(*rewritten), 1002);
    EXPECT_FALSE(printing::set_pdf_num_copies(pdf::to_bytes("not a pdf"), 2));
}

TEST_F(PrintDocumentTest, RefusesMissingPagesBeforeAnyWork) {
    Document doc = open(coloured_pages(2));
    auto request = request_for(printing::PrintLayout::Single, 0);
    auto none = services::print_pdf_bytes(doc, request);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message(), "Aucune page à imprimer.");
    // Indexes 4 and 7 are both outside the two-page document; the error names the first one, as
    // the 1-based page 5.
    request.pages = {0, 4, 7};
    auto missing = services::print_pdf_bytes(doc, request);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "La page 5 n'existe pas.");
}

TEST_F(PrintDocumentTest, PreviewShowsTheLastFaceWhenAskedBeyond) {
    Document doc = open(coloured_pages(3));
    auto request = request_for(printing::PrintLayout::Single, 3);
    auto preview = services::render_print_preview(doc, request, 10, 230);
    ASSERT_TRUE(preview) << preview.error().message();
    EXPECT_EQ(preview->faces, 3u);
    EXPECT_EQ(preview->pixel_width, 230);
    // Offset of the middle pixel: half the height in whole rows of 230, plus column 115, times 4
    // bytes per pixel. The first three bytes are compared as red, green and blue.
    const std::size_t centre = (static_cast<std::size_t>(preview->pixel_height / 2) * 230 + 115) * 4;
    EXPECT_TRUE(test::near({preview->pixels[centre], preview->pixels[centre + 1], preview->pixels[centre + 2]},
                           pixel_of(kColours[2])));
    // The imposed faces must neither be added to the user's document nor mark it as modified.
    EXPECT_EQ(doc.page_count(), 3u);
    EXPECT_FALSE(doc.modified());
}

}  // namespace
