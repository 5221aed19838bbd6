#pragma once
// Reading values out of user texts, settings files and environment variables.

#include <charconv>
#include <cmath>
#include <concepts>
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

// A decimal number as the user types it ("12", "-3.5", "+.5", "2.", "1e3") that is finite in
// `Number`; none for anything else: "nan", "inf" and "infinity" in any letter case (a value typed
// that way must leave the old one in place), a number too large for the type, empty text, spaces.
template <std::floating_point Number>
std::optional<Number> parse_finite(std::string_view text) {
    // from_chars takes no plus sign of its own; one may lead, but not before another sign.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('+') || text.starts_with('-')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    Number number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) return std::nullopt;
    return number;
}

}  // namespace app
