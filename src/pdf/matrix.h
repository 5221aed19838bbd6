#pragma once
// The affine matrices of PDF, one type for all of them: the CTM and a form's /Matrix read from
// content, the text matrix, the map from a path's space to the page, and the transformation the
// editor applies to page elements.

#include <optional>

namespace pdf {

// (a b c d e f) in PDF order: the point (x, y) goes to (a·x + c·y + e, b·x + d·y + f).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    bool operator==(const Matrix&) const = default;
};

// `first` applied, then `then`: PDF's product first × then, so "m cm" makes the CTM m × CTM.
Matrix operator*(const Matrix& first, const Matrix& then);

inline Matrix translation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }

bool is_finite(const Matrix& m);

// The matrix undoing `m`; nothing when `m` flattens the plane (or nearly: areas shrunk a trillion
// times, whose inverse would be noise) or is not finite.
std::optional<Matrix> inverse(const Matrix& m);

}  // namespace pdf
