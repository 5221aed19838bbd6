#include "app/env_options.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace app {

bool theme_is_dark(const std::optional<std::string>& value) { return value && *value == "dark"; }

std::optional<std::uint64_t> parse_initial_page(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    std::string_view digits = *value;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return number;
}

std::uint64_t initial_page_index(std::uint64_t number, std::uint64_t page_count) {
    const std::uint64_t wanted = number > 0 ? number - 1 : 0;
    const std::uint64_t last = page_count > 0 ? page_count - 1 : 0;
    return std::min(wanted, last);
}

}  // namespace app
