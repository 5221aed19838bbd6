// The one matrix type: products in PDF's order, inverses and the matrices that have none.
#include "pdf/matrix.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Allows for rounding in the inverses; the product test compares exactly, its small whole numbers
// being exact in a double.
void expect_near(const pdf::Matrix& got, const pdf::Matrix& want) {
    for (auto [g, w] : {std::pair{got.a, want.a}, {got.b, want.b}, {got.c, want.c}, {got.d, want.d}, {got.e, want.e},
                        {got.f, want.f}}) {
        EXPECT_NEAR(g, w, 1e-9);
    }
}

}  // namespace

TEST(Matrix, ProductAppliesTheLeftMatrixFirst) {
    struct Case {
        const char* name;
        pdf::Matrix first, then, want;
    };
    // The translation (5, 6) followed by scales 2 and 3 and offset (10, 20) gives 5·2 + 10 = 20
    // and 6·3 + 20 = 38. In the other order the offsets just add up to 15 and 26.
    const Case cases[] = {
        {"translate then scale", pdf::translation(5, 6), {2, 0, 0, 3, 10, 20}, {2, 0, 0, 3, 20, 38}},
        {"scale then translate", {2, 0, 0, 3, 10, 20}, pdf::translation(5, 6), {2, 0, 0, 3, 15, 26}},
        // A quarter turn after a shear: (x, y) → (x + y, y) → (−y, x + y).
        {"shear then turn", {1, 0, 1, 1, 0, 0}, {0, 1, -1, 0, 0, 0}, {0, 1, -1, 1, 0, 0}},
        {"identity", {}, {3, 4, 5, 6, 7, 8}, {3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.first * c.then, c.want);
    }
}

TEST(Matrix, InverseUndoesTheMapOrIsMissingForFlatOnes) {
    const double inf = std::numeric_limits<double>::infinity();
    const pdf::Matrix invertible[] = {{}, {2, 0, 0, 4, 10, -6}, {0, 1, -1, 0, 3, 4}, {1e-3, 2e-3, -5e-4, 1e-3, 7, 8}};
    for (const pdf::Matrix& m : invertible) {
        auto back = pdf::inverse(m);
        ASSERT_TRUE(back);
        // Matrix products depend on order, so the inverse is checked on both sides.
        expect_near(m * *back, {});
        expect_near(*back * m, {});
    }
    // The first has determinant 1·4 − 2·2 = 0. The third has 1e-13, refused although not zero,
    // while the last invertible one above passes with 2e-6. An infinite entry is refused even in
    // the offset.
    const pdf::Matrix flat[] = {{1, 2, 2, 4, 0, 0}, {0, 0, 0, 0, 5, 5}, {1, 0, 0, 1e-13, 0, 0}, {inf, 0, 0, 1, 0, 0},
                                {1, 0, 0, 1, inf, 0}};
    for (const pdf::Matrix& m : flat) EXPECT_FALSE(pdf::inverse(m)) << m.a << " " << m.d << " " << m.e;
}

TEST(Matrix, IsFiniteOnlyWithSixFiniteNumbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Size does not matter: 1e30 is huge but finite.
    EXPECT_TRUE(pdf::is_finite({2, 0, 0, 2, -1e30, 1e30}));
    EXPECT_FALSE(pdf::is_finite({1, 0, 0, 1, nan, 0}));
    EXPECT_FALSE(pdf::is_finite({1, 0, 0, std::numeric_limits<double>::infinity(), 0, 0}));
}
