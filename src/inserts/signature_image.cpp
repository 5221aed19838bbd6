/*
 * Turns pen strokes into an antialiased ink image, and lays such an image over an imported
 * picture. rasterize_strokes_image measures the strokes, computes how far each pixel is covered
 * and stores that as the alpha of a single ink colour. compose_image decodes both pictures, scales
 * the ink to fit, blends it centred with lay_over and encodes the result as PNG. There is no
 * shared state, and failures come back as an empty optional without a reason.
 */
#include "inserts/signature_image.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/image_resample.h"

namespace signature {

namespace {

constexpr float kEpsilon = FLT_EPSILON;

// Compares neighbouring points, not the two ends, so a closed loop counts as movement. A NaN
// coordinate makes the comparison false and so does not count.
bool moves(const Stroke& stroke) {
    for (std::size_t i = 1; i < stroke.size(); ++i) {
        if (std::abs(stroke[i].x - stroke[i - 1].x) + std::abs(stroke[i].y - stroke[i - 1].y) > kEpsilon) return true;
    }
    return false;
}

std::uint32_t saturating_u32(double value) {
    // Written as a negation so that NaN gives 0 as well. Both limits are needed because converting
    // a double outside the target's range is undefined: -3 gives 0, and 5e9 gives 4294967295.
    if (!(value > 0)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(value);
}

// Lays `ink` over `base` with its top-left corner at (left, top), source-over, straight alpha.
void lay_over(platform::RgbaImage& base, const platform::RgbaImage& ink, int left, int top) {
    for (int y = 0; y < ink.height; ++y) {
        const int by = top + y;
        // Parts of the ink outside the base are skipped, so any offset, negative ones included, is
        // accepted.
        if (by < 0 || by >= base.height) continue;
        for (int x = 0; x < ink.width; ++x) {
            const int bx = left + x;
            if (bx < 0 || bx >= base.width) continue;
            const std::uint8_t* s = &ink.pixels[(static_cast<std::size_t>(y) * ink.width + x) * 4];
            std::uint8_t* d = &base.pixels[(static_cast<std::size_t>(by) * base.width + bx) * 4];
            const double sa = s[3] / 255.0;
            const double da = d[3] / 255.0;
            // Straight alpha: the colours are weighted by their alphas and then divided by the
            // resulting one. A black pixel of alpha 128 over opaque white gives out_a = 1 and a
            // grey of 127.
            const double out_a = sa + da * (1 - sa);
            // Both pixels are fully transparent; this also avoids a division by zero.
            if (out_a <= 0) {
                std::fill(d, d + 4, 0);
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                d[c] = static_cast<std::uint8_t>(
                    std::clamp(std::lround((s[c] * sa + d[c] * da * (1 - sa)) / out_a), 0L, 255L));
            }
            d[3] = static_cast<std::uint8_t>(std::clamp(std::lround(out_a * 255), 0L, 255L));
        }
    }
}

}  // namespace

std::optional<pdf::Bytes> encode_png(const platform::RgbaImage& image) {
    auto bytes = platform::encode_png(image);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

std::optional<platform::RgbaImage> rasterize_strokes_image(const std::vector<Stroke>& strokes, float pen_width,
                                                           float scale) {
    // Starting from the infinities, the first real coordinate replaces both limits; a minimum
    // still infinite after the loop means that no usable one was found.
    float min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
    bool any = false;
    for (const Stroke& stroke : strokes) {
        if (stroke.size() < 2 || !moves(stroke)) continue;
        for (const StrokePoint& p : stroke) {
            any = true;
            const float x = p.x * scale;
            const float y = p.y * scale;
            // fmin/fmax ignore a NaN coordinate.
            min_x = std::fmin(min_x, x);
            min_y = std::fmin(min_y, y);
            max_x = std::fmax(max_x, x);
            max_y = std::fmax(max_y, y);
        }
    }
    // An infinite maximum is not tested here: it saturates the width or height below, and the size
    // limit then refuses it.
    if (!any || !std::isfinite(min_x) || !std::isfinite(min_y)) return std::nullopt;

    // At least half a pixel, so that a very thin pen still leaves a line about one pixel wide.
    // With a pen of 2 and a scale of 2, half is 2 and margin 6; strokes from x = 10 to 60 then
    // need 100 + 12 = 112 columns.
    const float half = std::max(pen_width * scale * 0.5f, 0.5f);
    const float margin = 4 + half;
    const std::uint32_t width = std::max<std::uint32_t>(saturating_u32(std::ceil(max_x - min_x + 2 * margin)), 1);
    const std::uint32_t height = std::max<std::uint32_t>(saturating_u32(std::ceil(max_y - min_y + 2 * margin)), 1);
    // The canvas follows the strokes; a size no image could have is refused rather than allocated.
    if (static_cast<std::uint64_t>(width) * height > (std::uint64_t(1) << 27)) return std::nullopt;
    std::vector<float> coverage(static_cast<std::size_t>(width) * height, 0.0f);

    const auto to_canvas = [&](StrokePoint p) {
        return std::pair{p.x * scale - min_x + margin, p.y * scale - min_y + margin};
    };
    for (const Stroke& stroke : strokes) {
        for (std::size_t i = 1; i < stroke.size(); ++i) {
            const auto [x0, y0] = to_canvas(stroke[i - 1]);
            const auto [x1, y1] = to_canvas(stroke[i]);
            // Only pixels within the pen's reach of the segment are visited; those outside this
            // frame would get a coverage of 0 anyway.
            const float left = std::floor(std::min(x0, x1) - half - 1);
            const float right = std::ceil(std::max(x0, x1) + half + 1);
            const float top = std::floor(std::min(y0, y1) - half - 1);
            const float bottom = std::ceil(std::max(y0, y1) + half + 1);
            if (!(left <= right && top <= bottom)) continue;  // NaN
            const long first_column = std::max(0L, static_cast<long>(left));
            // The float is capped before the conversion, so an enormous value never reaches the
            // cast.
            const long last_column = std::min(static_cast<long>(width) - 1, static_cast<long>(std::min(right, 4e9f)));
            const long first_row = std::max(0L, static_cast<long>(top));
            const long last_row = std::min(static_cast<long>(height) - 1, static_cast<long>(std::min(bottom, 4e9f)));
            const float dx = x1 - x0;
            const float dy = y1 - y0;
            const float length2 = dx * dx + dy * dy;
            for (long j = first_row; j <= last_row; ++j) {
                for (long i2 = first_column; i2 <= last_column; ++i2) {
                    const float cx = static_cast<float>(i2) + 0.5f;
                    const float cy = static_cast<float>(j) + 0.5f;
                    // Position of the nearest point along the segment, from 0 to 1. The clamp
                    // makes the ends round, and a segment without length uses its first point,
                    // which gives a round dot and avoids dividing by zero.
                    const float t =
                        length2 <= kEpsilon ? 0.0f : std::clamp(((cx - x0) * dx + (cy - y0) * dy) / length2, 0.0f, 1.0f);
                    const float distance = std::hypot(cx - (x0 + t * dx), cy - (y0 + t * dy));
                    // Full ink inside the pen, fading over one pixel at its edge: with half = 2, a
                    // distance of 1.5 gives 1, 2 gives 0.5 and 2.5 gives 0.
                    const float c = std::clamp(half + 0.5f - distance, 0.0f, 1.0f);
                    float& cell = coverage[static_cast<std::size_t>(j) * width + static_cast<std::size_t>(i2)];
                    // The maximum, not the sum: neighbouring segments share a point, and adding
                    // them would darken the soft edge at each joint.
                    cell = std::max(cell, c);
                }
            }
        }
    }

    // Both sides fit an int, since each is at least 1 and their product is limited above.
    platform::RgbaImage image{static_cast<int>(width), static_cast<int>(height),
                              std::vector<std::uint8_t>(coverage.size() * 4)};
    for (std::size_t k = 0; k < coverage.size(); ++k) {
        std::uint8_t* p = &image.pixels[k * 4];
        p[0] = kInk[0];
        p[1] = kInk[1];
        p[2] = kInk[2];
        // A coverage of 0.5 gives 128. Pixels without ink keep the ink colour at alpha 0.
        p[3] = static_cast<std::uint8_t>(std::clamp(std::lround(coverage[k] * 255.0f), 0L, 255L));
    }
    return image;
}

std::optional<pdf::Bytes> rasterize_strokes(const std::vector<Stroke>& strokes, float pen_width, float scale) {
    auto image = rasterize_strokes_image(strokes, pen_width, scale);
    if (!image) return std::nullopt;
    // Qualified because the argument's type also brings in platform::encode_png, which would make
    // the plain name ambiguous.
    return signature::encode_png(*image);
}

std::optional<pdf::Bytes> compose_image(std::span<const std::uint8_t> imported,
                                        const std::optional<pdf::Bytes>& ink) {
    auto base = platform::decode_image(imported);
    if (!base || base->empty()) return std::nullopt;
    // Without ink the import is still decoded and encoded again, so the result is PNG whatever the
    // input format. Ink that is present but cannot be read fails the whole call.
    if (!ink) return signature::encode_png(*base);
    auto strokes = platform::decode_image(*ink);
    if (!strokes || strokes->empty()) return std::nullopt;

    // The smaller ratio makes the ink as large as fits, enlarging it if needed. Ink of 200 × 50 on
    // a base of 400 × 200 has ratios 4 and 2: it becomes 400 × 100 and is placed at left 0, top
    // 50.
    const double g = std::min(static_cast<double>(base->height) / strokes->height,
                              static_cast<double>(base->width) / strokes->width);
    const int width = std::max(1, static_cast<int>(std::lround(strokes->width * g)));
    const int height = std::max(1, static_cast<int>(std::lround(strokes->height * g)));
    // Ink already at the right size is moved without resampling, which leaves its pixels exact;
    // `strokes` must not be read after this.
    const platform::RgbaImage fitted = width == strokes->width && height == strokes->height
                                           ? std::move(*strokes)
                                           : platform::resize_lanczos3(*strokes, width, height);
    lay_over(*base, fitted, std::max(0, (base->width - width) / 2), std::max(0, (base->height - height) / 2));
    return signature::encode_png(*base);
}

}  // namespace signature
