#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pdf/bytes.h"

namespace pdf {

// Pages dragged out of the pages panel: their indices and, once a tab switch during the drag has
// extracted them from their document, the PDF bytes of those pages.
struct PageDragState {
    std::vector<std::uint64_t> pages;
    std::optional<Bytes> extracted;
};

}  // namespace pdf
