// One element rendered alone on a transparent background, for the drag preview.
#include <gtest/gtest.h>

#include "annotations/annotation_layer.h"
#include "pdf/document.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

// A 200 × 100 page: 0 a grey path over the left half, 1 and 2 the same image drawn twice; one
// square annotation over the right half.
pdf::Bytes layered_page() {
    // The annotation's border is 4 wide and its interior is filled, so both can be probed. The
    // first image lies over the grey path, the second over blank page.
    return test::PdfBuilder()
        .page(200, 100)
        .rect(0, 0, 100, 100, {0.5, 0.5, 0.5})
        .image(10, 10, 20, 20)
        .image(150, 10, 20, 20)
        .annotation("<< /Type /Annot /Subtype /Square /Rect [110 50 190 90] /C [1 0 0] /IC [1 0 0] /BS << /W 4 >> >>")
        .bytes();
}

// The alpha of the pixel under page point (x, y) of an unrotated page.
int alpha_at(const pdf::RenderedPage& r, float x, float y) {
    // Page coordinates start at the bottom left and pixel rows at the top, hence the flip of y. On
    // a 200 by 100 page drawn 400 wide, point 50, 50 is column 100 of row 100, and its alpha is
    // byte (100 × 400 + 100) × 4 + 3 = 160403. The point must have x below the page width and y
    // above 0, or the index leaves its row or the buffer.
    const int px = static_cast<int>(x / r.page_width * r.pixel_width);
    const int py = static_cast<int>((r.page_height - y) / r.page_height * r.pixel_height);
    return r.pixels[(static_cast<std::size_t>(py) * r.pixel_width + px) * 4 + 3];
}

class AnnotationLayer : public testing::Test {
protected:
    // Declared before doc_ because members are initialised in order and opening the document uses
    // the directory; it is also destroyed after the document.
    test::TempDir dir_;
    Document doc_ = test::open_document(dir_, layered_page());
};

TEST_F(AnnotationLayer, ShowsOnlyTheChosenElement) {
    struct Probe {
        float x, y;
        bool drawn;
    };
    // The index counts page objects when page_object is true and annotations when it is false, so
    // index 0 names two different things.
    struct Case {
        const char* name;
        bool page_object;
        std::uint64_t index;
        std::vector<Probe> probes;
    };
    // Points where another element lies are probed as well: 60, 60 is on the path but must be
    // empty when only the image is drawn. An object index past the end gives an empty layer and
    // not an error, unlike a missing annotation.
    const Case cases[] = {
        {"the path alone", true, 0, {{50, 50, true}, {20, 20, true}, {160, 20, false}, {150, 70, false}}},
        {"the first drawing of a twice-drawn image", true, 1, {{20, 20, true}, {160, 20, false}, {60, 60, false}}},
        {"past the object count: nothing", true, 3, {{50, 50, false}, {20, 20, false}, {150, 70, false}}},
        {"the annotation without the page content", false, 0,
         {{150, 88, true}, {150, 70, true}, {50, 50, false}, {20, 20, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = annotations::render_annotation_layer(doc_, 0, c.page_object, c.index, 400);
        ASSERT_TRUE(layer) << layer.error().full_message();
        EXPECT_EQ(layer->pixel_width, 400);
        // The height follows the page's proportions: 400 × 100 / 200 = 200.
        EXPECT_EQ(layer->pixel_height, 200);
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
            if (p.drawn) {
                EXPECT_GT(alpha_at(*layer, p.x, p.y), 0);
            } else {
                EXPECT_EQ(alpha_at(*layer, p.x, p.y), 0);
            }
        }
    }
}

TEST_F(AnnotationLayer, WidthIsClampedAndRoundedAsForPages) {
    struct Case {
        float wanted;
        int pixels;
    };
    // 20 is raised to the minimum of 40, 9000 is cut to the maximum of 6000, and 123.5 rounds up
    // to 124.
    for (const Case& c : {Case{20, 40}, Case{9000, 6000}, Case{123.5f, 124}}) {
        SCOPED_TRACE(c.wanted);
        auto layer = annotations::render_annotation_layer(doc_, 0, true, 0, c.wanted);
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->pixel_width, c.pixels);
    }
}

TEST_F(AnnotationLayer, MissingAnnotationFailsAndTheDocumentStaysAsItWas) {
    ASSERT_TRUE(test::rotate_page(doc_, 0, 90));  // modified, with an undo step
    auto before = doc_.snapshot_vec();
    ASSERT_TRUE(before);
    const auto generation = doc_.generation();
    const auto undo = doc_.undo_stack().size();
    const bool modified = doc_.modified();

    auto missing = annotations::render_annotation_layer(doc_, 0, false, 5, 100);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "Annotation introuvable.");
    // Successful renders are held to the same rule as the failed one: isolating an element for the
    // preview must leave no mark on the bytes, generation, history or modified flag.
    ASSERT_TRUE(annotations::render_annotation_layer(doc_, 0, false, 0, 100));
    ASSERT_TRUE(annotations::render_annotation_layer(doc_, 0, true, 1, 100));

    auto after = doc_.snapshot_vec();
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, *before);
    EXPECT_EQ(doc_.generation(), generation);
    EXPECT_EQ(doc_.undo_stack().size(), undo);
    EXPECT_EQ(doc_.modified(), modified);
}

}  // namespace
