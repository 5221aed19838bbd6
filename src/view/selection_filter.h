#pragma once

#include <cstdint>

namespace app {

// The kinds of element a click can reach.
enum class ElementKind : std::uint8_t { TextBlock = 0, Annotation = 1, GraphicObject = 2, Image = 3 };

// What a click may select.
enum class SelectionFilter : std::uint8_t {
    TextAndAnnotations = 0,  // "Texte et annotations"
    GraphicObjects = 1,      // "Objets graphiques"
    Images = 2,              // "Images"
    All = 3,                 // "Tout"
};

bool allows(SelectionFilter filter, ElementKind kind);

}  // namespace app
