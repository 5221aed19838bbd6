#pragma once

#include <cstdint>
#include <vector>

#include "pdf/page_elements.h"

namespace app {

using pdf::ElementKind;

// What a click may select.
enum class SelectionFilter : std::uint8_t {
    TextAndAnnotations = 0,  // "Texte et annotations"
    GraphicObjects = 1,      // "Objets graphiques"
    Images = 2,              // "Images"
    All = 3,                 // "Tout"
};

bool allows(SelectionFilter filter, ElementKind kind);
// The kinds the filter allows, in the filter's own order.
std::vector<ElementKind> allowed_kinds(SelectionFilter filter);

}  // namespace app
