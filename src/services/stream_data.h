#pragma once
// Stream data decoded under a size limit, for work on files that may be hostile.

#include <cstddef>
#include <optional>
#include <string>

#include <qpdf/QPDFObjectHandle.hh>

namespace compress {

// Decompressed image or content data are limited to this many bytes per stream.
inline constexpr std::size_t kDecodedLimit = 536'870'912;

// The stream's data with its filters applied (Flate, LZW, ASCII and run-length only), or nothing
// when they cannot be applied or the data would exceed `limit` bytes. qpdf may throw.
std::optional<std::string> decoded_stream_data(QPDFObjectHandle stream, std::size_t limit = kDecodedLimit);

}  // namespace compress
