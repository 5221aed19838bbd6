#pragma once
// Checking and repairing UTF-8 text (file contents, paths and environment values arrive as bytes).

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view text);

// `text` with every ill-formed sequence replaced by U+FFFD, for display.
std::string to_utf8_lossy(std::string_view text);

// The number of characters (Unicode scalar values) of well-formed UTF-8: every byte but the
// continuation bytes.
std::size_t character_count(std::string_view utf8);

}  // namespace platform
