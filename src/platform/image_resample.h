#pragma once
// Resampling raster images to another pixel size.

#include "platform/image_codec.h"
#include "platform/sample_image.h"

namespace platform {

// The image resampled to width × height pixels (each at least 1) with a Lanczos3 filter: three
// lobes, separable, the vertical pass first. Each of the four channels is filtered on its own and
// rounded back to 0 … 255. An empty image gives an empty one.
RgbaImage resize_lanczos3(const RgbaImage& image, int width, int height);

// The same filter on grey or RGB samples, in single precision: the image recompression resizes
// photographs of many megapixels, where the RGBA copy and double sums would double the time.
SampleImage resize_lanczos3_samples(const SampleImage& image, int width, int height);

}  // namespace platform
