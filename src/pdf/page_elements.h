#pragma once
// Rectangles of a page and references to the elements on it (page objects and annotations), as the
// feature modules list, select and change them.

#include <cstdint>

#include "pdf/matrix.h"  // elements are transformed by a pdf::Matrix

namespace pdf {

// The kinds of element a click can reach.
enum class ElementKind : std::uint8_t { TextBlock = 0, Annotation = 1, GraphicObject = 2, Image = 3 };

// A rectangle of a page in PDF points (y upwards).
struct Rect {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    bool operator==(const Rect&) const = default;
};

enum class ElementRefKind : std::uint8_t { PageObject = 0, Annotation = 1 };

// One element of a page: a page object by its index in the page's object list, or an annotation by
// its index in the page's annotation list.
struct ElementRef {
    ElementRefKind kind = ElementRefKind::PageObject;
    std::uint64_t index = 0;
    bool operator==(const ElementRef&) const = default;
};

// An element with its bounds.
struct ElementBounds {
    ElementRef element;
    Rect rect;
};

// A page object found under a point: its index in the page's object list and its bounds.
struct ObjectHit {
    std::uint64_t index = 0;
    Rect rect;
    bool operator==(const ObjectHit&) const = default;
};

}  // namespace pdf
