#pragma once
// The image files the program's image dialogs offer: every extension its decoders read.

#include <vector>

#include "platform/native_dialogs.h"

namespace app {

inline std::vector<platform::FileFilter> image_file_filters() {
    return {{"Images", {"png", "jpg", "jpeg", "webp", "bmp", "tif", "tiff"}}};
}

}  // namespace app
