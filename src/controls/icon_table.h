#pragma once
// The built-in icon set: 100 named line drawings on a 24 × 24 grid, as SVG fragments.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace app {

// One drawing: stroked `path`, `circle`, `rect` and `g` elements that inherit stroke colour, width,
// caps and joins from the icon template; a filled part says fill="{fill}", which becomes the icon
// colour, so strokes and fills always share one colour.
struct IconEntry {
    std::string_view name;  // lower-case words joined by hyphens, unique
    std::string_view body;
};

inline constexpr std::size_t kIconCount = 100;

// The whole set in its fixed order (menus and tests rely on it). Static storage; never fails.
std::span<const IconEntry, kIconCount> icon_table();

// The body of the first entry whose name equals `name` exactly (case-sensitive); none otherwise.
std::optional<std::string_view> icon_body(std::string_view name);

}  // namespace app
