// Reading images and page objects for the selection: the image under a point and object angles.
#include <gtest/gtest.h>

#include <cmath>

#include "objects/object_reads.h"
#include "pdf/document.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

// Overlaps and misses share one page, and the rectangle drawn last makes sure that an object of
// another kind on top is not returned.
TEST(ImageAt, PicksTheImageDrawnLastAndSkipsPageSizedOnesUnlessAllowed) {
    test::TempDir dir;
    // 0 a scanned page image, 1 and 2 two small images, the second over the first.
    Document doc = test::open_document(dir, test::PdfBuilder()
                                                .page(300, 300)
                                                .image(0, 0, 300, 300)
                                                .image(100, 100, 40, 40)
                                                .image(120, 120, 40, 40)
                                                .rect(200, 200, 20, 20, {0, 0, 0})
                                                .bytes());
    struct Case {
        float x, y;
        bool large_allowed;
        std::optional<std::uint64_t> want;
    };
    // The small images cover 100 to 140 and 120 to 160 on both axes, so (130, 130) lies in both
    // and the later one wins. At (210, 210) there is only the rectangle over the page-sized image,
    // which is skipped, so nothing is found. Allowing large images makes (10, 10) find image 0 but
    // does not put it ahead of a small image drawn later.
    const Case cases[] = {{110, 110, false, 1}, {130, 130, false, 2}, {140, 140, false, 2}, {210, 210, false, std::nullopt},
                          {10, 10, false, std::nullopt}, {10, 10, true, 0}, {130, 130, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " large " << c.large_allowed);
        auto hit = objects::image_at(doc, 0, c.x, c.y, c.large_allowed);
        ASSERT_TRUE(hit);
        // Finding nothing is a successful result holding an empty optional, unlike the missing
        // page below, which is an error.
        EXPECT_EQ(hit->has_value() ? std::optional((*hit)->index) : std::nullopt, c.want);
    }
    EXPECT_FALSE(objects::image_at(doc, 3, 10, 10, false));
}

TEST(ObjectAngles, ReadFromTheMatrixFoldedAndRounded) {
    const double r = 30 * 3.14159265358979 / 180;
    // 0.04° is small enough to be rounded away: the expected 0 with a tolerance of 0.01 would fail
    // on the raw angle.
    const double tiny = 0.04 * 3.14159265358979 / 180;
    test::TempDir dir;
    // The second matrix only mirrors x, yet reads as 180°, because the angle follows the direction
    // of the image's x axis, here (−40, 0).
    Document doc = test::open_document(dir, test::PdfBuilder()
                                                .page(300, 300)
                                                .image_matrix(40 * std::cos(r), 40 * std::sin(r), -40 * std::sin(r),
                                                              40 * std::cos(r), 150, 150)
                                                .image_matrix(-40, 0, 0, 40, 100, 20)
                                                .image_matrix(40 * std::cos(tiny), 40 * std::sin(tiny),
                                                              -40 * std::sin(tiny), 40 * std::cos(tiny), 20, 200)
                                                .rect(10, 10, 20, 20, {0, 0, 0})
                                                .bytes());
    struct Case {
        std::uint64_t object;
        float want;
    };
    for (const Case& c : {Case{0, 30}, Case{1, 180}, Case{2, 0}}) {
        SCOPED_TRACE(c.object);
        auto angle = objects::image_angle(doc, 0, c.object);
        ASSERT_TRUE(angle);
        EXPECT_NEAR(*angle, c.want, 0.01);
    }
    auto path = objects::image_angle(doc, 0, 3);
    ASSERT_FALSE(path);
    EXPECT_EQ(path.error().message(), "Cet objet n'est pas une image.");
    // The same rectangle that image_angle refuses has an angle for object_angle, exactly 0.
    auto object = objects::object_angle(doc, 0, 3);
    ASSERT_TRUE(object);
    EXPECT_EQ(*object, 0.0f);
}

}  // namespace
