#pragma once

#include <cstdint>

namespace pdf {

// A change of the stacking order of page objects.
enum class LayerMove : std::uint8_t { Front = 0, Forward = 1, Backward = 2, Back = 3 };

}  // namespace pdf
