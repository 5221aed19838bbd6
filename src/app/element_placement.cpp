/*
 * Works on rectangles, offsets and index lists; nothing is stored between calls, and the document
 * is read only for a page's size. Heights are top minus bottom, so y grows upwards. fitted_in
 * checks nothing itself, so its zone needs positive sides, which is_placement_zone ensures.
 */
#include "app/element_placement.h"

#include <algorithm>

#include "pdf/placement.h"

namespace app {

namespace {

constexpr float kSmallestZone = 4.0f;  // points

}  // namespace

bool is_placement_zone(const std::optional<pdf::Rect>& zone) {
    return zone && zone->right - zone->left > kSmallestZone && zone->top - zone->bottom > kSmallestZone;
}

pdf::Rect fitted_in(const pdf::Rect& zone, float w, float h) {
    // The tighter side decides: 200 × 100 in a 100 × 100 zone gives min(0.5, 1) = 0.5, so 100 ×
    // 50. Neither w nor h may be zero.
    const float scale = std::min((zone.right - zone.left) / w, (zone.top - zone.bottom) / h);
    const float cx = (zone.left + zone.right) * 0.5f;
    const float cy = (zone.bottom + zone.top) * 0.5f;
    return {cx - w * scale * 0.5f, cy - h * scale * 0.5f, cx + w * scale * 0.5f, cy + h * scale * 0.5f};
}

pdf::Rect kept_on_page(const Document& doc, std::uint64_t page, const pdf::Rect& box) {
    auto geometry = doc.page_size(page);
    return geometry ? pdf::kept_inside(box, pdf::page_box(*geometry)) : box;
}

PastePlacement paste_placement(const pdf::Rect& copied_bounds, std::optional<PagePoint> anchor,
                               std::uint64_t page_count, std::uint64_t current_page, bool in_place) {
    const std::uint64_t last = page_count > 0 ? page_count - 1 : 0;
    if (!anchor || anchor->page > last) return {std::min(current_page, last), 0, 0};
    if (in_place) return {anchor->page, 0, 0};
    // These are shifts, not positions: bounds from 10 to 30 with the anchor at x = 100 give dx =
    // 80.
    return {anchor->page, anchor->x - (copied_bounds.left + copied_bounds.right) * 0.5f,
            anchor->y - (copied_bounds.bottom + copied_bounds.top) * 0.5f};
}

std::vector<pdf::ElementRef> restacked_refs(const std::vector<pdf::ElementRef>& selected,
                                            const std::vector<std::uint64_t>& returned) {
    std::vector<pdf::ElementRef> out;
    std::size_t next = 0;
    for (const pdf::ElementRef& element : selected) {
        if (element.kind == pdf::ElementRefKind::Annotation) {
            out.push_back(element);
        } else if (next < returned.size()) {
            // `next` advances only here, so annotations in between do not disturb the pairing.
            out.push_back({pdf::ElementRefKind::PageObject, returned[next++]});
        }
    }
    return out;
}

}  // namespace app
