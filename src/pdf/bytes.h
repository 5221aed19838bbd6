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

// The buffer is made non-const underneath, so that take_or_copy may move it out once it is the last
// owner. Make every SharedBytes with share().
inline SharedBytes share(Bytes bytes) { return std::make_shared<Bytes>(std::move(bytes)); }

// The bytes of a buffer made by share(): taken over when `bytes` is their only owner, else copied.
inline Bytes take_or_copy(SharedBytes bytes) {
    if (!bytes) return {};
    if (bytes.use_count() == 1) return std::move(const_cast<Bytes&>(*bytes));
    return *bytes;
}

inline std::string_view as_chars(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes to_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

}  // namespace pdf
