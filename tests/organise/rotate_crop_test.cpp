/*
 * Rotation and cropping are applied to small documents, and the saved bytes are then read back to
 * see which page entries changed. Rotation is checked through the page's rotation entry, cropping
 * through the boxes that qpdf reports. The tests also look at the undo stack: a successful
 * rotation adds a step, a refused operation adds none. Page indexes count from 0, while error
 * messages count from 1.
 */
#include <gtest/gtest.h>

#include "organise/page_operations.h"
#include "organise_fixtures.h"
#include "pdf/document.h"
#include "support/document_fixture.h"
#include "support/temp_dir.h"

using organise_test::read_with_qpdf;

namespace {

class RotateCrop : public testing::Test {
protected:
    Document open(const test::PdfBuilder& builder) { return test::open_document(dir_, builder.bytes()); }
    test::TempDir dir_;
};

test::PdfBuilder three_a4_pages() { return test::PdfBuilder().page(595, 842).page(595, 842).page(595, 842); }

// Boxes are given as left, bottom, right, top in points. The two assertions leave only this
// helper, not the calling test, but they keep the loop from reading a missing or short box.
void expect_box(const std::optional<std::vector<double>>& box, std::vector<double> want) {
    ASSERT_TRUE(box.has_value());
    ASSERT_EQ(box->size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR((*box)[i], want[i], 0.01) << "coordinate " << i;
}

}  // namespace

TEST_F(RotateCrop, RotatesOnePageThroughItsRotationEntry) {
    Document doc = open(three_a4_pages());
    ASSERT_TRUE(organise::rotate_page(doc, 1, 90));
    const pdf::Bytes file = **doc.snapshot();
    EXPECT_EQ(test::rotate_entry(file, 1), 90);
    // The neighbours are read as well, since a rotation written to a shared parent node would turn
    // them too.
    EXPECT_EQ(test::rotate_entry(file, 0), 0);
    EXPECT_EQ(test::rotate_entry(file, 2), 0);
}

TEST_F(RotateCrop, RotationWrapsAndEndsUprightOffQuarterTurns) {
    struct Case {
        int start;
        std::int32_t degrees;
        int want;
    };
    // The sum is brought into 0 to 359 and kept only if it is a multiple of 90. So 180 - 450 =
    // -270 becomes 90, while 90 + 45 = 135 ends at 0, not at the starting 90. INT32_MAX leaves 127
    // after whole turns, hence 0.
    const Case cases[] = {
        {0, -90, 270}, {270, 90, 0}, {90, 180, 270}, {0, 45, 0}, {90, 45, 0}, {180, -450, 90}, {0, INT32_MAX, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.degrees);
        Document doc = open(test::PdfBuilder().page(595, 842).rotate(c.start));
        ASSERT_TRUE(organise::rotate_page(doc, 0, c.degrees));
        EXPECT_EQ(test::rotate_entry(**doc.snapshot(), 0), c.want);
    }
}

TEST_F(RotateCrop, FourQuarterTurnsComeBackInFourUndoSteps) {
    Document doc = open(three_a4_pages());
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(organise::rotate_page(doc, 0, 90));
    EXPECT_EQ(test::rotate_entry(**doc.snapshot(), 0), 0);
    // The page is back where it started, yet each turn remains a separate undo step.
    EXPECT_EQ(doc.undo_stack().size(), 4u);
}

TEST_F(RotateCrop, CropsByMarginsInMillimetres) {
    struct Case {
        float top, bottom, left, right;
        std::vector<double> want;
    };
    // One millimetre is 72 / 25.4 points, so 10 mm is 28.35: the right edge becomes 595 - 28.35 =
    // 566.65 and the top 842 - 28.35 = 813.65.
    const Case cases[] = {
        {10, 10, 10, 10, {28.346457, 28.346457, 566.6535, 813.6535}},
        {0, 0, 100, 100, {283.46457, 0, 311.53543, 842}},
        {-5, 0, -1, 0, {0, 0, 595, 842}},  // negative margins take nothing off
        {20, 0, 0, 0, {0, 0, 595, 785.30709}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << " " << c.bottom << " " << c.left << " " << c.right);
        // A fresh document for each case, because crops accumulate on the same page.
        Document doc = open(three_a4_pages());
        ASSERT_TRUE(organise::crop_page(doc, 0, c.top, c.bottom, c.left, c.right));
        const auto view = read_with_qpdf(doc);
        expect_box(view.crop_boxes[0], c.want);
        // Cropping hides content without discarding it: the media box keeps its full size.
        EXPECT_EQ(view.media_boxes[0], (std::vector<double>{0, 0, 595, 842}));
        EXPECT_FALSE(view.crop_boxes[1].has_value());
    }
}

TEST_F(RotateCrop, CropsStartFromTheCurrentBox) {
    // The media box does not start at the origin; two crops add up.
    Document doc = open(test::PdfBuilder().page(595, 842).media_box(100, 200, 400, 700));
    // The margins come in the order top, bottom, left, right. The left edge moves 28.35 points
    // twice, from 100 to 156.69, and the bottom once, from 200 to 228.35.
    ASSERT_TRUE(organise::crop_page(doc, 0, 0, 0, 10, 0));
    ASSERT_TRUE(organise::crop_page(doc, 0, 0, 10, 10, 0));
    expect_box(read_with_qpdf(doc).crop_boxes[0], {156.69, 228.35, 400, 700});
}

TEST_F(RotateCrop, CropIgnoresTheRotationOfThePage) {
    Document doc = open(test::PdfBuilder().page(595, 842).rotate(90));
    ASSERT_TRUE(organise::crop_page(doc, 0, 20, 0, 0, 0));
    // The top margin comes off the upper edge in unrotated page space, 842 - 56.69, although a
    // quarter turn displays that edge at the side.
    expect_box(read_with_qpdf(doc).crop_boxes[0], {0, 0, 595, 785.30709});
}

TEST_F(RotateCrop, RefusesTooSmallCropsAndMissingPagesWithoutUndoStep) {
    struct Case {
        std::size_t page;
        float top, bottom, left, right;
        std::string error;
    };
    // Two margins of 105 mm make 595.28 points, more than the 595 of the width. Two of 150 mm make
    // 850.39, more than the 842 of the height.
    const Case cases[] = {
        {0, 0, 0, 105, 105, "Le recadrage laisserait une page trop petite."},
        {0, 150, 150, 0, 0, "Le recadrage laisserait une page trop petite."},
        {3, 1, 1, 1, 1, "Page 4 inexistante"},
    };
    // All refusals run on one document, so the checks after the loop cover every one of them.
    Document doc = open(three_a4_pages());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        auto cropped = organise::crop_page(doc, c.page, c.top, c.bottom, c.left, c.right);
        ASSERT_FALSE(cropped);
        EXPECT_EQ(cropped.error().message(), c.error);
    }
    auto rotated = organise::rotate_page(doc, 3, 90);
    ASSERT_FALSE(rotated);
    EXPECT_EQ(rotated.error().message(), "Page 4 inexistante");
    EXPECT_TRUE(doc.undo_stack().empty());
    EXPECT_FALSE(read_with_qpdf(doc).crop_boxes[0].has_value());
}
