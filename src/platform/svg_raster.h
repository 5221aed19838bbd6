#pragma once
// SVG documents turned into pixels (librsvg drawing into a cairo image surface).

#include <expected>
#include <string>
#include <string_view>

#include "platform/image_codec.h"

namespace platform {

// Largest width or height rasterize_svg accepts: a mistaken size must not ask for gigabytes.
inline constexpr int kMaxSvgRasterSide = 4096;

// Parses `document` with the rasteriser's default options and renders it into a fully transparent
// width × height buffer, the document's own size and viewBox mapped onto the whole buffer.
// The pixels are RGBA with premultiplied alpha. Fails (with the parser's words, when it gave any)
// when the document does not parse or the size is outside 1 … kMaxSvgRasterSide. Safe on any thread.
std::expected<RgbaImage, Failure> rasterize_svg(std::string_view document, int width, int height);

// Draws a one-pixel document, so that the rasteriser's libraries do their one-time set-up (a few
// milliseconds) now, typically on a thread of their own while the window is being made, rather
// than in the first frame that draws icons.
void warm_up_svg_rasteriser();

}  // namespace platform
