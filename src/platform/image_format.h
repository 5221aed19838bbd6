#pragma once
// The raster formats the program reads.

namespace platform {

enum class ImageFormat { Png, Jpeg, Bmp, WebP, Tiff };

}  // namespace platform
