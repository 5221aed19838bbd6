#pragma once
// Image recompression of a document (compress_document.cpp; the rewriting itself in compress.h).

#include <cstdint>
#include <utility>

#include "pdf/app_error.h"
#include "services/compress_preset.h"

class Document;

namespace services {

// The file's images re-encoded as JPEG for the preset; the sizes in bytes before and after.
// Kept as one undo step only when at least 1 % smaller, else the document is unchanged and both
// sizes are the size before.
pdf::Result<std::pair<std::uint64_t, std::uint64_t>> compress_images(Document& document,
                                                                     compress::CompressPreset preset);

}  // namespace services
