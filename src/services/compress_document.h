#pragma once
// Image recompression of a document (compress_document.cpp; the rewriting itself in compress.h).
// The rewriting works on a copy of the document's bytes and may run on any thread; only
// installing its outcome touches the document.

#include <cstdint>
#include <optional>
#include <utility>

#include "pdf/app_error.h"
#include "pdf/bytes.h"
#include "services/compress_preset.h"

class Document;

namespace services {

// What recompressing a document's bytes gave: the sizes before and after, and the file to keep
// (none when it does not pay: both sizes are then the size before).
struct CompressOutcome {
    std::uint64_t before = 0;
    std::uint64_t after = 0;
    std::optional<pdf::Bytes> file;
};

// The file's images re-encoded as JPEG for the preset, measured as the engine saves it; kept only
// when at least 1 % smaller. Any thread (its engine calls take the engine lock).
pdf::Result<CompressOutcome> compress_bytes(const pdf::Bytes& current, compress::CompressPreset preset);

// Makes a kept outcome, made from the current state's bytes, the document's content as one undo
// step; returns the sizes.
pdf::Result<std::pair<std::uint64_t, std::uint64_t>> install_compression(Document& document, CompressOutcome outcome);

// Both in a row: the sizes in bytes before and after.
pdf::Result<std::pair<std::uint64_t, std::uint64_t>> compress_images(Document& document,
                                                                     compress::CompressPreset preset);

}  // namespace services
