#include "app/element_placement.h"

#include <algorithm>

namespace app {

PastePlacement paste_placement(const pdf::Rect& copied_bounds, std::optional<PagePoint> anchor,
                               std::uint64_t page_count, std::uint64_t current_page, bool in_place) {
    const std::uint64_t last = page_count > 0 ? page_count - 1 : 0;
    if (!anchor || anchor->page > last) return {std::min(current_page, last), 0, 0};
    if (in_place) return {anchor->page, 0, 0};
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
            out.push_back({pdf::ElementRefKind::PageObject, returned[next++]});
        }
    }
    return out;
}

}  // namespace app
