#pragma once
// What the selection needs to know of one page object: its kind, its bounds in page space, and
// whether it counts as the page's background. Reads only; the page stays open in the caller.

#include <optional>

#include "pdf/engine_handles.h"
#include "pdf/page_elements.h"

namespace pdf {

// A text object is a text block, an image object an image, a path, shading or form XObject a
// graphic object; an object the engine cannot classify has no kind.
std::optional<ElementKind> page_object_kind(FPDF_PAGEOBJECT object);

// The object's bounds in page space (y upwards, the page's /Rotate not applied). Text and images
// are bounded by the box around their rotated outline. None when the engine refuses them.
std::optional<Rect> page_object_bounds(FPDF_PAGEOBJECT object, ElementKind kind);

// The page's width × height in points.
float page_area(FPDF_PAGE page);

// Objects covering more than 0.8 of the page's area are its background (a scanned page, a full
// coloured backdrop): clicks and rubber bands pass them over.
bool is_page_background(const Rect& bounds, float page_area);

// Calls `visit(index, object)` for the page's objects in drawing order, until the engine gives no
// object for an index or `visit` returns false.
template <typename Visit>
void for_each_page_object(FPDF_PAGE page, Visit&& visit);

}  // namespace pdf

#include "pdf/engine.h"

template <typename Visit>
void pdf::for_each_page_object(FPDF_PAGE page, Visit&& visit) {
    const PdfiumApi& api = engine();
    for (int index = 0;; ++index) {
        FPDF_PAGEOBJECT object = api.FPDFPage_GetObject(page, index);
        if (object == nullptr) return;
        if (!visit(static_cast<std::uint64_t>(index), object)) return;
    }
}
