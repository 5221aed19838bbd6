#pragma once
// The two environment variables read at start-up.

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// VIVEDAD_THEME selects the dark theme only when it is exactly "dark".
bool theme_is_dark(const std::optional<std::string>& value);

// VIVEDAD_INITIAL_PAGE as a 1-based page number: an optional "+" then one or more digits and
// nothing else, within 64 bits unsigned; none for any other value.
std::optional<std::uint64_t> parse_initial_page(const std::optional<std::string>& value);

// The 0-based page that page number `number` opens on in a document of `page_count` pages:
// min(number − 1, page_count − 1), each difference taken as 0 below 0.
std::uint64_t initial_page_index(std::uint64_t number, std::uint64_t page_count);

}  // namespace app
