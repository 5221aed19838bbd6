#pragma once
// The classes of content-stream operators that walks over page content tell apart.

#include <string_view>

namespace pdf {

// m, l, c, v, y, h and re: the operators that build a path.
bool builds_path(std::string_view op);
// W and W*: the operators that make the path being built a clip at its painting.
bool clips_path(std::string_view op);
// S, s, f, F, f*, B, B*, b and b*: the operators that paint the path built so far (n, which only
// ends it, is not one).
bool paints_path(std::string_view op);
// The painting operators that stroke: S, s, B, B*, b and b*.
bool strokes_path(std::string_view op);
// The painting operators that fill: f, F, f*, B, B*, b and b*.
bool fills_path(std::string_view op);

}  // namespace pdf
