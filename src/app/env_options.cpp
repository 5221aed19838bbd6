/*
 * Interprets optional start-up strings as a theme flag and a page number, then limits that number
 * to the document.
 */
#include "app/env_options.h"

#include <algorithm>

#include "view/text_values.h"

namespace app {

bool theme_is_dark(const std::optional<std::string>& value) { return value && *value == "dark"; }

std::optional<std::uint64_t> parse_initial_page(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    return parse_unsigned<std::uint64_t>(*value);
}

std::uint64_t initial_page_index(std::uint64_t number, std::uint64_t page_count) {
    // Testing before subtracting keeps the unsigned value from wrapping: 0 and 1 both give index
    // 0.
    const std::uint64_t wanted = number > 0 ? number - 1 : 0;
    const std::uint64_t last = page_count > 0 ? page_count - 1 : 0;
    return std::min(wanted, last);
}

}  // namespace app
