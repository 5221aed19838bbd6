#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// The page-picker window of the page-extraction dialog and of the print dialog's page chooser.
struct PagePickerState {
    std::string range_text;
    float thumbnail_width = 120;  // points
    std::optional<std::uint64_t> anchor;
};

}  // namespace app
