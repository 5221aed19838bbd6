#pragma once
// Window and panel backgrounds drawn as clears.
//
// Every toolkit window starts its draw list with its background: an opaque rectangle of one colour.
// A software OpenGL driver (Mesa's llvmpipe, the usual one on machines without a graphics card)
// pays for every such pixel as for an image: the toolkit's shader samples its font texture and
// blends. A scissored clear fills the same pixels with the same colour at a fraction of that cost;
// with the page view's background that is about a quarter of a frame's drawing.
//
// Only exact replacements are made: an axis-aligned rectangle of one fully opaque colour sampling
// the toolkit's white pixel, whose edges do not fall on pixel centres (where rasterisation rules
// would decide), covering at least kMinClearPixels. Everything else is drawn as before.

#include <cstdint>
#include <optional>
#include <vector>

#include <imgui.h>

namespace platform {

// A rectangle of framebuffer pixels in OpenGL's convention: origin at the bottom left.
struct PixelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelBox&) const = default;
};

struct OpaqueFill {
    PixelBox box;
    std::uint32_t colour = 0;  // the toolkit's packed RGBA (red in the low byte)
};

inline constexpr int kMinClearPixels = 64 * 64;

// The pixels the first triangle pair of `cmd` covers when it is such a rectangle, cut to what the
// toolkit's OpenGL renderer would let through (its scissor box and the framebuffer); none otherwise.
std::optional<OpaqueFill> leading_opaque_fill(const ImDrawList& list, const ImDrawCmd& cmd, const ImDrawData& data,
                                              ImTextureID white_texture, ImVec2 white_uv);

// Rewrites `data` so that each draw list's leading background is a clear run from a draw callback
// (made current by the renderer at its place in the drawing order) and the rest of that command is
// drawn as before. The fills live in this object until the next call: keep it alive while drawing.
class OpaqueFills {
public:
    void replace(ImDrawData& data, ImTextureID white_texture, ImVec2 white_uv);
    const std::vector<OpaqueFill>& fills() const { return fills_; }

private:
    std::vector<OpaqueFill> fills_;
};

}  // namespace platform
