#pragma once
// The handwritten signature as an image: pen strokes turned into anti-aliased ink, and ink laid
// over an imported picture. Results are PNG bytes, 8-bit RGBA with straight alpha.

#include <optional>
#include <span>
#include <vector>

#include "pdf/bytes.h"
#include "platform/image_codec.h"

namespace signature {

// A point of a pen stroke, in points of the drawing pad from its top-left corner, y downwards.
struct StrokePoint {
    float x = 0;
    float y = 0;
    bool operator==(const StrokePoint&) const = default;
};
using Stroke = std::vector<StrokePoint>;

// The ink colour of a drawn signature.
inline constexpr std::uint8_t kInk[3] = {17, 24, 39};

// The PNG encoding of the image; none when it cannot be encoded.
std::optional<pdf::Bytes> encode_png(const platform::RgbaImage& image);

// The strokes drawn as round-capped segments `pen_width` wide (in pad points), at `scale` pixels
// per point, on a transparent canvas just large enough for the strokes that move plus a margin.
// None when no stroke moves.
std::optional<platform::RgbaImage> rasterize_strokes_image(const std::vector<Stroke>& strokes, float pen_width,
                                                           float scale);
// The same, encoded as PNG.
std::optional<pdf::Bytes> rasterize_strokes(const std::vector<Stroke>& strokes, float pen_width, float scale);

// The imported picture with the ink (PNG bytes, optional) scaled to fit inside it, centred and laid
// over it; the picture alone without ink. None when either does not decode or the result does not
// encode.
std::optional<pdf::Bytes> compose_image(std::span<const std::uint8_t> imported,
                                        const std::optional<pdf::Bytes>& ink);

}  // namespace signature
