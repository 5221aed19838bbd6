/*
 * Inserts a small opaque red image and checks the result through the rendered page and the undo
 * history. Both tests share the same picture: one looks at where its pixels land, the other varies
 * only the box. The second runs its cases on one document, so its expected step count grows with
 * each accepted box.
 */
#include <gtest/gtest.h>

#include "objects/image_operations.h"
#include "pdf/document.h"
#include "pdf/engine.h"
#include "platform/image_codec.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"

namespace {

platform::RgbaImage red_square() {
    platform::RgbaImage image{2, 2, {}};
    for (int i = 0; i < 4; ++i) image.pixels.insert(image.pixels.end(), {255, 0, 0, 255});
    return image;
}

TEST(InsertImage, FillsTheBoxOnTopAsOneUndoStep) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(200, 200).bytes());
    ASSERT_TRUE(objects::insert_image(doc, 0, red_square(), {50, 60, 150, 110}));
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    // Rendered at one pixel per point: the box is red, outside it white.
    auto page = doc.render_page(0, 200);
    ASSERT_TRUE(page);
    // Boxes measure y from the bottom and pixel rows count from the top, so y = 85 is row 115.
    // Each pixel takes 4 bytes, red first.
    const auto pixel = [&](int x, int y_from_top) { return &page->pixels[(y_from_top * page->pixel_width + x) * 4]; };
    EXPECT_EQ(pixel(100, 200 - 85)[0], 255);
    EXPECT_EQ(pixel(100, 200 - 85)[1], 0);
    EXPECT_EQ(pixel(40, 200 - 85)[1], 255);
    EXPECT_EQ(pixel(100, 200 - 120)[1], 255);
}

TEST(InsertImage, RefusesABoxUnderOnePoint) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(200, 200).bytes());
    struct Case {
        pdf::Rect box;
        bool accepted;
    };
    // Width 0.5, height −1, then exactly 1 × 1, which is accepted: the limit is inclusive.
    const Case cases[] = {{{10, 10, 10.5f, 50}, false}, {{10, 10, 50, 9}, false}, {{10, 10, 11, 11}, true}};
    std::size_t steps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.right);
        auto inserted = objects::insert_image(doc, 0, red_square(), c.box);
        EXPECT_EQ(inserted.has_value(), c.accepted);
        if (c.accepted) ++steps;
        if (!c.accepted) {
            EXPECT_EQ(inserted.error().message(), "Dimensions d'image invalides.");
        }
        EXPECT_EQ(doc.undo_stack().size(), steps);
    }
}

}  // namespace
