#pragma once
// Inner geometry of the shapes module, shared by its builder and its geometry operations.

#include <utility>

#include "annotations/shapes.h"

namespace shapes {

// The ends of the two barbs of an arrow at `line.to`, the first turned +0.5 rad from the shaft.
std::pair<Point, Point> arrow_barbs(const Line& line);

}  // namespace shapes
