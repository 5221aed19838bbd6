#pragma once
// Handing a new page object to a page. The engine takes the object at the insertion call, also
// when it refuses it (it frees the object then): after that call nobody else may free it.

#include <cstddef>
#include <optional>
#include <string_view>

#include "pdf/app_error.h"
#include "pdf/engine.h"
#include "pdf/engine_handles.h"

namespace pdf {

// Inserts `object` into `page`, at position `index` of its objects or after the last. Returns the
// object, which the page now owns; on refusal the engine's error for `action`, the object freed.
Result<FPDF_PAGEOBJECT> give_to_page(FPDF_PAGE page, FreePageObjectHandle object, std::string_view action,
                                     std::optional<std::size_t> index = std::nullopt);

}  // namespace pdf
