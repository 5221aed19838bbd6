#pragma once
// The shapes the page canvas draws over a page, as plain values: the overlays are decided here
// without the toolkit (so tests can read them) and painted by paint_shapes (page_canvas.cpp).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/texture.h"
#include "view/page_view_state.h"
#include "view/pointer_cursor.h"

namespace app {

// Straight (not premultiplied) RGBA.
struct Colour {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Colour&) const = default;
};

// Where a rectangle's stroke lies: across its edge, just inside or just outside.
enum class StrokeSide : std::uint8_t { Centre, Inner, Outer };

struct RectShape {
    ViewRect rect;
    float radius = 0;
    std::optional<Colour> fill;
    std::optional<Colour> stroke;
    float thickness = 0;
    StrokeSide side = StrokeSide::Centre;
};

struct PolylineShape {
    std::vector<ViewPoint> points;
    bool closed = false;
    Colour colour;
    float thickness = 1;
};

struct CircleShape {
    ViewPoint centre;
    float radius = 0;
    std::optional<Colour> fill;
    std::optional<Colour> stroke;
    float thickness = 0;
};

struct EllipseShape {
    ViewRect bounds;
    Colour colour;
    float thickness = 1;
};

// Plain text in the proportional font: placed by its bottom-left corner, or centred on `at`.
struct TextShape {
    ViewPoint at;
    bool centred = false;
    float size = 13;
    Colour colour;
    std::string text;
};

// A part of a texture drawn into a quad (corners top-left, top-right, bottom-right, bottom-left).
struct ImageShape {
    const platform::Texture* texture = nullptr;
    std::array<ViewPoint, 4> corners;
    std::array<ViewPoint, 4> uv;
};

using Shape = std::variant<RectShape, PolylineShape, CircleShape, EllipseShape, TextShape, ImageShape>;

// The accent of selection frames and handles.
inline constexpr Colour kAccent{14, 165, 233, 255};

}  // namespace app
