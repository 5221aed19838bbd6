/*
 * Resizes images in two one-dimensional passes. taps_for works out which source samples each
 * output position draws on and with what weights. The vertical pass uses the row taps to fill an
 * intermediate buffer of source width and target height, and the horizontal pass applies the
 * column taps to that buffer. Values are rounded to bytes only at the end, since intermediate ones
 * may lie outside 0 to 255. The two public functions share the taps and differ in pixel layout and
 * precision.
 */
#include "platform/image_resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace platform {

namespace {

constexpr double kLobes = 3.0;

double sinc(double x) {
    if (x == 0.0) return 1.0;
    const double a = std::numbers::pi * x;
    return std::sin(a) / a;
}

// The kernel is 1 at distance 0 and, up to rounding, 0 at other whole distances, so resizing to
// the same size gives back the source samples. Between them it also takes negative values.
double lanczos3(double x) { return std::abs(x) < kLobes ? sinc(x) * sinc(x / kLobes) : 0.0; }

// The weights of one output sample: the first source index and one weight per source sample from
// there, normalised to sum to 1.
struct Taps {
    int first = 0;
    std::vector<double> weights;
};

// Taps for every output index when `source` samples become `target` samples. When shrinking, the
// filter is widened by the ratio so that it also smooths.
std::vector<Taps> taps_for(int source, int target) {
    // Going from 100 samples to 50, ratio and scale are 2 and the support is 6 source samples on
    // either side. Going from 50 to 100, the ratio is 0.5 but the scale stays 1, so the support
    // stays 3.
    const double ratio = static_cast<double>(source) / target;
    const double scale = std::max(ratio, 1.0);
    const double support = kLobes * scale;
    std::vector<Taps> all(static_cast<std::size_t>(target));
    for (int i = 0; i < target; ++i) {
        // Samples are taken at their centres, hence the halves. Shrinking 100 to 50, output 0 has
        // its centre at 1.0 and its range, -5 to 7, is cut to 0 to 7.
        const double centre = (i + 0.5) * ratio;
        const int first = std::max(0, static_cast<int>(std::floor(centre - support)));
        const int last = std::min(source - 1, static_cast<int>(std::ceil(centre + support)));
        Taps& taps = all[static_cast<std::size_t>(i)];
        taps.first = first;
        double sum = 0;
        for (int j = first; j <= last; ++j) {
            // Dividing by the scale brings the distance back to the kernel's own width. In the
            // same example sample 7 lies at (7.5 - 1) / 2 = 3.25, beyond the lobes, and gets
            // weight 0.
            const double w = lanczos3((j + 0.5 - centre) / scale);
            taps.weights.push_back(w);
            sum += w;
        }
        // The raw weights rarely add up to 1, least of all where the range was cut at an edge.
        // Dividing by the sum keeps a flat colour unchanged right up to the border.
        if (sum != 0) {
            for (double& w : taps.weights) w /= sum;
        }
    }
    return all;
}

// Negative weights can overshoot next to sharp edges, so values are clamped before the narrowing:
// -3.2 becomes 0 and 260.4 becomes 255, where a bare cast would wrap around.
std::uint8_t to_byte(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

RgbaImage resize_lanczos3(const RgbaImage& image, int width, int height) {
    // Only the sides are tested here; `pixels` must really hold width × height × 4 bytes, because
    // the passes index it without a check.
    if (image.empty()) return {};
    width = std::max(width, 1);
    height = std::max(height, 1);
    const std::size_t source_width = static_cast<std::size_t>(image.width);

    // Vertical pass: source width × target height, kept in doubles.
    const std::vector<Taps> rows = taps_for(image.height, height);
    std::vector<double> between(source_width * static_cast<std::size_t>(height) * 4, 0.0);
    for (int y = 0; y < height; ++y) {
        const Taps& taps = rows[static_cast<std::size_t>(y)];
        double* out = &between[static_cast<std::size_t>(y) * source_width * 4];
        for (std::size_t k = 0; k < taps.weights.size(); ++k) {
            const double w = taps.weights[k];
            const std::uint8_t* in = &image.pixels[static_cast<std::size_t>(taps.first + static_cast<int>(k)) *
                                                   source_width * 4];
            // All channels of a row share one weight, so the row is treated as a flat run of
            // source_width × 4 values.
            for (std::size_t x = 0; x < source_width * 4; ++x) out[x] += w * in[x];
        }
    }

    // Horizontal pass.
    const std::vector<Taps> columns = taps_for(image.width, width);
    RgbaImage result{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        const double* in = &between[static_cast<std::size_t>(y) * source_width * 4];
        std::uint8_t* out = &result.pixels[static_cast<std::size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            const Taps& taps = columns[static_cast<std::size_t>(x)];
            double sums[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < taps.weights.size(); ++k) {
                const double* pixel = &in[static_cast<std::size_t>(taps.first + static_cast<int>(k)) * 4];
                for (int c = 0; c < 4; ++c) sums[c] += taps.weights[k] * pixel[c];
            }
            for (int c = 0; c < 4; ++c) out[x * 4 + c] = to_byte(sums[c]);
        }
    }
    return result;
}

SampleImage resize_lanczos3_samples(const SampleImage& image, int width, int height) {
    // More than three components are refused because the horizontal pass sums into an array of
    // three.
    if (image.empty() || image.components > 3) return {};
    width = std::max(width, 1);
    height = std::max(height, 1);
    const std::size_t channels = static_cast<std::size_t>(image.components);
    // Counted in samples, not pixels: an RGB row of 100 pixels has 300.
    const std::size_t source_row = static_cast<std::size_t>(image.width) * channels;

    const std::vector<Taps> rows = taps_for(image.height, height);
    std::vector<float> between(source_row * static_cast<std::size_t>(height), 0.0f);
    for (int y = 0; y < height; ++y) {
        const Taps& taps = rows[static_cast<std::size_t>(y)];
        float* out = &between[static_cast<std::size_t>(y) * source_row];
        for (std::size_t k = 0; k < taps.weights.size(); ++k) {
            // The weights are computed and normalised in double and narrowed only for use.
            const float w = static_cast<float>(taps.weights[k]);
            const std::uint8_t* in = &image.samples[static_cast<std::size_t>(taps.first + static_cast<int>(k)) * source_row];
            for (std::size_t x = 0; x < source_row; ++x) out[x] += w * static_cast<float>(in[x]);
        }
    }

    const std::vector<Taps> columns = taps_for(image.width, width);
    SampleImage result{width, height, image.components,
                       std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels)};
    for (int y = 0; y < height; ++y) {
        const float* in = &between[static_cast<std::size_t>(y) * source_row];
        std::uint8_t* out = &result.samples[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * channels];
        for (int x = 0; x < width; ++x) {
            const Taps& taps = columns[static_cast<std::size_t>(x)];
            float sums[3] = {0, 0, 0};
            for (std::size_t k = 0; k < taps.weights.size(); ++k) {
                const float w = static_cast<float>(taps.weights[k]);
                const float* pixel = &in[static_cast<std::size_t>(taps.first + static_cast<int>(k)) * channels];
                for (std::size_t c = 0; c < channels; ++c) sums[c] += w * pixel[c];
            }
            for (std::size_t c = 0; c < channels; ++c) out[static_cast<std::size_t>(x) * channels + c] = to_byte(sums[c]);
        }
    }
    return result;
}

}  // namespace platform
