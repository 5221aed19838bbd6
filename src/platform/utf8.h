#pragma once
// Checking and repairing UTF-8 text (file contents, paths and environment values arrive as bytes).

#include <string>
#include <string_view>

namespace platform {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view text);

// `text` with every ill-formed sequence replaced by U+FFFD, for display.
std::string to_utf8_lossy(std::string_view text);

}  // namespace platform
