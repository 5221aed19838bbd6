/*
 * Multiplies, checks and inverts affine matrices, treating the six numbers as a 3×3 matrix whose
 * last column is 0 0 1.
 */
#include "pdf/matrix.h"

#include <algorithm>
#include <cmath>

namespace pdf {

Matrix operator*(const Matrix& m, const Matrix& n) {
    return {m.a * n.a + m.b * n.c,       m.a * n.b + m.b * n.d,       m.c * n.a + m.d * n.c,
            m.c * n.b + m.d * n.d,       m.e * n.a + m.f * n.c + n.e, m.e * n.b + m.f * n.d + n.f};
}

bool is_finite(const Matrix& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.e) && std::isfinite(m.f);
}

std::optional<Matrix> inverse(const Matrix& m) {
    const double det = m.a * m.d - m.b * m.c;
    if (!std::isfinite(det) || det == 0) return std::nullopt;
    const double scale = std::max({std::fabs(m.a), std::fabs(m.b), std::fabs(m.c), std::fabs(m.d)});
    // The determinant grows with the square of the entries, so the threshold does too: a uniform
    // scale of 1e-9 still inverts.
    if (std::fabs(det) < 1e-12 * scale * scale) return std::nullopt;
    Matrix out{m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
    out.e = -(out.a * m.e + out.c * m.f);
    out.f = -(out.b * m.e + out.d * m.f);
    // The determinant says nothing about e and f; this catches them and overflow.
    if (!is_finite(out)) return std::nullopt;
    return out;
}

}  // namespace pdf
