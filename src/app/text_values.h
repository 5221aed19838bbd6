#pragma once
// Reading values out of user texts, settings files and environment variables.

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// `text` without the white space (as Unicode defines it: spaces, tabs, line breaks, no-break and
// typographic spaces) at both ends.
std::string_view trim(std::string_view text);

// A path as the status line and messages show it: UTF-8, ill-formed bytes replaced.
std::string path_text(const std::filesystem::path& path);

// An unsigned decimal number written as an optional "+" then one or more digits and nothing else
// (no spaces, no "-"); none when it does not fit in `Number`.
template <typename Number>
std::optional<Number> parse_unsigned(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    Number number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

}  // namespace app
