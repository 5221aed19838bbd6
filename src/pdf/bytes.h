#pragma once
// Byte buffers: whole PDF files, images, fonts.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace pdf {

using Bytes = std::vector<std::uint8_t>;
// A read-only buffer shared between owners (snapshots, loaded documents).
using SharedBytes = std::shared_ptr<const Bytes>;

inline SharedBytes share(Bytes bytes) { return std::make_shared<const Bytes>(std::move(bytes)); }

inline std::string_view as_chars(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes to_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

}  // namespace pdf
