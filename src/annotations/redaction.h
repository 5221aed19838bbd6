#pragma once
// Zones marked for redaction and not yet applied.

#include <cstdint>

#include "pdf/page_elements.h"

namespace pdf {

struct PendingRedaction {
    std::uint64_t page = 0;
    Rect rect;
};

}  // namespace pdf
