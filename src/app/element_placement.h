#pragma once
// Plain computations of the element commands: where a paste or a placed picture lands, and what a
// selection becomes after its page objects were restacked.

#include <cstdint>
#include <optional>
#include <vector>

#include "pdf/document.h"
#include "pdf/page_elements.h"
#include "view/page_view_state.h"

namespace app {

// Whether the user dragged a zone to place into: both its sides above 4 points. A smaller drag
// counts as a click.
bool is_placement_zone(const std::optional<pdf::Rect>& zone);

// A picture of w × h (pixels or points) made as large as `zone` allows, its proportions kept,
// centred in the zone.
pdf::Rect fitted_in(const pdf::Rect& zone, float w, float h);

// `box` kept wholly on page `page` of `doc` (pdf::kept_inside); unchanged when the page's size
// cannot be read.
pdf::Rect kept_on_page(const Document& doc, std::uint64_t page, const pdf::Rect& box);

struct PastePlacement {
    std::uint64_t page = 0;
    float dx = 0;
    float dy = 0;
};

// Without an anchor, or with one beyond the last page, the elements go on the current page (limited
// to the last) where they were; with an anchor they go on its page, centred on it unless in place.
PastePlacement paste_placement(const pdf::Rect& copied_bounds, std::optional<PagePoint> anchor,
                               std::uint64_t page_count, std::uint64_t current_page, bool in_place);

// The selection's references after its page objects were restacked: annotations unchanged, each
// page object taking the next of the returned indices. References left without a returned index
// are dropped, never pointed at another object.
std::vector<pdf::ElementRef> restacked_refs(const std::vector<pdf::ElementRef>& selected,
                                            const std::vector<std::uint64_t>& returned);

}  // namespace app
