#pragma once
// Image recompression: every raster image of a file re-encoded as JPEG at a resolution that suits
// the size it is displayed at, kept only where the JPEG is smaller than what the file stores.
// services::compress_images (compress_document.h) makes one undo step of it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/app_error.h"
#include "pdf/bytes.h"
#include "pdf/content.h"
#include "pdf/matrix.h"
#include "services/compress_preset.h"

namespace compress {


// Pixels per inch an image may keep: 150, 110, 72.
float target_resolution(CompressPreset preset);
// JPEG quality on the codec's 1 … 100 scale: 85, 75, 60.
int jpeg_quality(CompressPreset preset);

// What the content walk learns: the largest displayed width and height in points of each image
// (maxima taken independently), and the images that must stay as they are because something
// whose drawing size is not measured reaches them.
struct ImagePlacements {
    std::map<QPDFObjGen, std::pair<float, float>> sizes;
    std::set<QPDFObjGen> excluded;
};

// Walks content operations under `resources` (none when nothing is in force) from `matrix` at
// form nesting `depth` (0 for a page), recording image sizes and exclusions. qpdf may throw.
void collect_image_placements(QPDF& q, const std::vector<pdf::ContentOperation>& operations,
                              std::optional<QPDFObjectHandle> resources, pdf::Matrix matrix, int depth,
                              ImagePlacements& placements);

// Adds to `excluded` every image stream reachable from `object` (not through /P or /Parent).
void mark_reachable_images(QPDF& q, QPDFObjectHandle object, std::set<QPDFObjGen>& visited,
                           std::set<QPDFObjGen>& excluded);

// The new pixel size of a w × h image displayed at W × H points, or nothing when it stays as it
// is. `plain_dct` is true when the stream's Filter is the name DCTDecode: such an image is only
// ever re-encoded when scaled down.
struct ResizeDecision {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool scaled = false;  // resampled to the new size (else re-encoded at its own)
};
std::optional<ResizeDecision> decide_resize(std::uint32_t width, std::uint32_t height, float shown_width,
                                            float shown_height, CompressPreset preset, bool plain_dct);

// The file rewritten with its eligible images recompressed; fails only when the object model
// cannot parse or write it (single images that cannot be handled are left alone). `replaced`,
// when given, receives the number of images substituted.
pdf::Result<pdf::Bytes> recompress_images(const pdf::Bytes& file, CompressPreset preset,
                                          std::size_t* replaced = nullptr);

}  // namespace compress
