/*
 * Formats a byte count with French units, dividing by 1024 until the value fits one.
 */
#include "controls/byte_size.h"

#include <array>

#include <fmt/format.h>

namespace app {

std::string format_byte_size(std::uint64_t bytes) {
    if (bytes <= 1023) return fmt::format("{} o", bytes);
    constexpr std::array<const char*, 3> kUnits{"Ko", "Mo", "Go"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // 1572864 bytes: 1536.0 Ko, then 1.5, shown as "1,5 Mo". Go is the last unit, however large
    // the value.
    while (value >= 1024.0 && unit + 1 < kUnits.size()) {
        value /= 1024.0;
        ++unit;
    }
    std::string text = fmt::format("{:.1f} {}", value, kUnits[unit]);
    text[text.find('.')] = ',';
    return text;
}

}  // namespace app
