/*
 * Checks how annotations are turned, from plain angle and rectangle arithmetic to the keys written
 * in a dictionary. rotated_bounds gives the upright box around a turned rectangle, and
 * unrotated_base_rect solves that box back to the rectangle. apply_annotation_rotation stores the
 * angle in /ZXRot and the unturned rectangle in /ZXBase and puts the enclosing box in /Rect;
 * annotation_rotation and annotation_base_rect read these back, with fallbacks for odd values.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include "annotation_test_support.h"
#include "annotations/rotation.h"

namespace {

constexpr float kTolerance = 1e-3f;

void expect_rect_near(const pdf::Rect& got, const pdf::Rect& want, float tolerance = kTolerance) {
    EXPECT_NEAR(got.left, want.left, tolerance);
    EXPECT_NEAR(got.bottom, want.bottom, tolerance);
    EXPECT_NEAR(got.right, want.right, tolerance);
    EXPECT_NEAR(got.top, want.top, tolerance);
}

// An annotation dictionary in a fresh document, with an appearance stream when asked.
struct Fixture {
    QPDF q;
    QPDFObjGen id;
    explicit Fixture(const std::string& dictionary, bool stream_appearance = true) {
        q.emptyPDF();
        // The annotation has to be an indirect object, because rotation finds it by its object id.
        QPDFObjectHandle annotation = q.makeIndirectObject(QPDFObjectHandle::parse(dictionary));
        if (stream_appearance) {
            QPDFObjectHandle form = QPDFObjectHandle::newStream(&q, "q Q");
            QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
            ap.replaceKey("/N", form);
            annotation.replaceKey("/AP", ap);
        }
        id = annotation.getObjGen();
    }
    QPDFObjectHandle annotation() { return q.getObject(id); }
};

TEST(Rotation, NormalisesAngles) {
    // Results lie above −180 and up to 180, so −180 becomes 180 and 540 − 360 stays 180. Angles
    // within 0.04 of a full turn snap to 0, and NaN and infinity give 0.
    const struct {
        float in, want;
    } cases[] = {{30, 30}, {370, 10}, {-190, 170}, {540, 180}, {-180, 180}, {359.97f, 0}, {0.04f, 0},
                 {450, 90}, {std::nanf(""), 0}, {INFINITY, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_NEAR(pdf::normalize_angle(c.in), c.want, 1e-4);
    }
}

TEST(Rotation, TurnedBoundsAndSolvingBack) {
    const pdf::Rect base{100, 100, 200, 150};
    // The centre is (150, 125) and the half sizes are 50 and 25. At 30 degrees the half width
    // becomes 50 × 0.8660 + 25 × 0.5 = 55.8013, so the left edge is 150 − 55.8013 = 94.1987. The
    // sign of the angle does not change the box.
    const struct {
        float angle;
        pdf::Rect bounds;
    } cases[] = {
        {30, {94.1987f, 78.3494f, 205.8013f, 171.6506f}},
        {-30, {94.1987f, 78.3494f, 205.8013f, 171.6506f}},
        {90, {125, 75, 175, 175}},
        {0, base},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        const pdf::Rect turned = pdf::rotated_bounds(base, c.angle);
        expect_rect_near(turned, c.bounds);
        if (c.angle != 90) expect_rect_near(pdf::unrotated_base_rect(turned, base, c.angle), base);
    }
    // Twice as wide and high about the same centre.
    expect_rect_near(pdf::unrotated_base_rect({38.3974f, 31.6988f, 261.6026f, 218.3012f}, base, 30), {50, 75, 250, 175});
}

TEST(Rotation, NearFortyFiveDegreesKeepsProportions) {
    // At 45 degrees the sine equals the cosine, so the width and height of the box both give only
    // the sum of the two sides. The proportions of the base, here 2 to 1, have to settle the rest.
    const pdf::Rect base{100, 100, 200, 150};
    const pdf::Rect turned = pdf::rotated_bounds(base, 45);
    expect_rect_near(pdf::unrotated_base_rect(turned, base, 45), base);
    const float cx = (turned.left + turned.right) / 2, cy = (turned.bottom + turned.top) / 2;
    const float w = turned.right - turned.left;
    // Reaching w on each side of the centre makes this box twice as wide, with the height
    // unchanged.
    const pdf::Rect wider{cx - w, turned.bottom, cx + w, turned.top};
    const pdf::Rect solved = pdf::unrotated_base_rect(wider, base, 45);
    // The box grew by 2 and by 1, and the base is scaled by √(2 × 1) = 1.4142 on both sides: 100
    // becomes 141.42 and 50 becomes 70.71.
    EXPECT_NEAR(solved.right - solved.left, 141.42f, 0.01f);
    EXPECT_NEAR(solved.top - solved.bottom, 70.71f, 0.01f);
    EXPECT_NEAR((solved.left + solved.right) / 2, cx, kTolerance);
    EXPECT_NEAR((solved.bottom + solved.top) / 2, cy, kTolerance);
}

TEST(Rotation, ApplyingWritesRectBaseAngleAndMatrix) {
    Fixture f("<< /Type /Annot /Subtype /Square /Rect [100 100 200 150] >>");
    pdf::apply_annotation_rotation(f.q, f.id, 30);
    // The handle refers to the shared object, so it shows the later turns without being fetched
    // again.
    QPDFObjectHandle a = f.annotation();
    EXPECT_EQ(a.getKey("/ZXRot").unparse(), "30");
    EXPECT_TRUE(a.getKey("/ZXRot").isReal());
    // The base is kept because the /Rect written next to it is the enlarged box; turning that box
    // again would make it grow each time.
    EXPECT_EQ(a.getKey("/ZXBase").unparse(), "[ 100 100 200 150 ]");
    expect_rect_near(*pdf::rect_from_array(a.getKey("/Rect")), {94.1987f, 78.3494f, 205.8013f, 171.6506f});
    EXPECT_EQ(a.getKey("/AP").getKey("/N").getDict().getKey("/Matrix").unparse(),
              "[ 0.8660254 0.5 -0.5 0.8660254 0 0 ]");

    // Absolute, from the stored base: 30 then 45 is 45.
    pdf::apply_annotation_rotation(f.q, f.id, 45);
    EXPECT_EQ(a.getKey("/ZXRot").unparse(), "45");
    expect_rect_near(*pdf::rect_from_array(a.getKey("/Rect")), pdf::rotated_bounds({100, 100, 200, 150}, 45));
    EXPECT_FLOAT_EQ(pdf::annotation_rotation(a), 45);

    // An angle that normalises to 0 changes nothing.
    for (float none : {0.04f, 359.97f, 0.0f}) {
        // unparse() on an indirect object gives only its reference; the resolved form lists every
        // key. The 45 degree turn therefore stays in place, as a zero angle does not reset it.
        const std::string before = a.unparseResolved();
        pdf::apply_annotation_rotation(f.q, f.id, none);
        EXPECT_EQ(a.unparseResolved(), before);
    }
}

TEST(Rotation, WithoutStreamAppearanceOnlyTheMatrixIsSkipped) {
    // Either there is no appearance at all, or /N is a dictionary of states, which cannot carry a
    // /Matrix.
    for (const char* appearance : {"", "/AP << /N << /On << >> >> >>"}) {
        SCOPED_TRACE(appearance);
        Fixture f(std::string("<< /Subtype /Square /Rect [100 100 200 150] ") + appearance + " >>", false);
        pdf::apply_annotation_rotation(f.q, f.id, 90);
        QPDFObjectHandle a = f.annotation();
        EXPECT_EQ(a.getKey("/ZXRot").unparse(), "90");
        // A quarter turn swaps the half sizes about the centre (150, 125): 25 across and 50 up.
        EXPECT_EQ(a.getKey("/Rect").unparse(), "[ 125 75 175 175 ]");
        if (a.hasKey("/AP")) EXPECT_FALSE(a.getKey("/AP").getKey("/N").hasKey("/Matrix"));
    }
}

TEST(Rotation, ReadsKeysOfEveryKind) {
    // Corners in the wrong order are sorted. A /ZXBase that is not four numbers falls back to
    // /Rect, an angle that is not a number reads as 0, and with no usable rectangle there is no
    // base.
    const struct {
        const char* dictionary;
        float rotation;
        std::optional<pdf::Rect> base;
    } cases[] = {
        {"<< /ZXRot 90 /Rect [200 150 100 100] >>", 90, pdf::Rect{100, 100, 200, 150}},
        {"<< /ZXRot 450 /ZXBase [1 2 3] /Rect [0 0 5 5] >>", 90, pdf::Rect{0, 0, 5, 5}},
        {"<< /ZXRot (30) /ZXBase [1 2 /A 4] /Rect [0 0 5 5] >>", 0, pdf::Rect{0, 0, 5, 5}},
        {"<< /ZXRot 30.0 /ZXBase [10 20 30 40] /Rect [0 0 5 5] >>", 30, pdf::Rect{10, 20, 30, 40}},
        {"<< /Rect [0 0 5] >>", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dictionary);
        QPDFObjectHandle a = QPDFObjectHandle::parse(c.dictionary);
        EXPECT_FLOAT_EQ(pdf::annotation_rotation(a), c.rotation);
        EXPECT_EQ(pdf::annotation_base_rect(a), c.base);
    }
}

}  // namespace
