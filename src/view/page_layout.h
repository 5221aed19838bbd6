#pragma once
// The page view's arithmetic, apart from any drawing: which pages stand together, the zoom of the
// fit modes, where every page lies in the scrolled content, which page is under the middle of the
// viewport and the scroll offsets that bring a page or a point into view. All sizes are points:
// page sizes PDF points, positions content points (the scrolled content's own coordinates).

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "view/view_modes.h"
#include "pdf/document.h"
#include "view/page_view_state.h"

namespace app {

inline constexpr float kMinZoom = 0.08f;
inline constexpr float kMaxZoom = 8.0f;
inline constexpr float kPageGap = 12.0f;     // between pages of a row and below each row
inline constexpr float kTopSpace = 10.0f;    // above the first row
inline constexpr float kRowMinMargin = 8.0f;  // left of a row wider than the view

// The layout flags as one number: page_by_page | two_pages << 8 | even_page_left << 16.
std::uint32_t layout_flags(const PageLayout& layout);

// The pages shown together with `page`: one page, or a spread of two in two-page layout (odd page
// on the left, or with even_page_left page 1 alone and even pages on the left). A page beyond the
// end counts as the last; with no pages the page comes back unchanged.
std::vector<std::uint64_t> spread_pages(std::uint32_t flags, std::uint64_t page_count, std::uint64_t page);

// The rows of the view: the current spread alone page by page, else every spread in order.
std::vector<std::vector<std::uint64_t>> layout_rows(const PageLayout& layout, std::uint64_t page_count,
                                                    std::uint64_t current_page);

// The zoom of this frame. Without a fit mode the user's zoom clamped to 0.08 … 8; with one, the
// zoom that fits the widest page (or n pages side by side) in the available width, and for fit
// page also the tallest page in the available height.
float view_zoom(FitMode fit, float zoom, ViewPoint available, bool two_pages, float widest, float tallest);

// Reads every page's shown size. Cheap: the pages' contents are not parsed (a whole-document scan
// through the page geometry would parse them all on the first frame of a long document).
PageScan scan_pages(const Document& doc);
// The tab's scan, read again whole when the document's generation or page count changed.
const PageScan& current_scan(std::optional<PageScan>& cached, const Document& doc);
// The page view's scan: as current_scan, except that a tab without a scan yet (a document just
// opened) gets one with no page read, which the view reads as far as it needs (below). Its first
// frame then does not wait for the sizes of a thousand pages it does not show.
PageScan& view_scan(std::optional<PageScan>& cached, const Document& doc);
// Reads the sizes of the unread pages up to and including `page` (all when it is beyond the last).
void read_sizes_through(PageScan& scan, const Document& doc, std::uint64_t page);
// Reads unread pages in order, at least one, until `budget` has passed or none is left.
void read_sizes_for(PageScan& scan, const Document& doc, std::chrono::nanoseconds budget);

// The pages placed in the content at zoom `z`.
struct ContentLayout {
    std::vector<LaidOutPage> pages;  // row by row, left to right
    ViewPoint size;                  // extent of the content
};
// `viewport` is the inner size of the scroll area (it centres the rows, and page by page also the
// single spread vertically). Pages without geometry are left out.
ContentLayout lay_out_pages(const std::vector<std::vector<std::uint64_t>>& rows, const PageScan& scan, float z,
                            ViewPoint viewport, bool page_by_page);

// The laid-out page under `point`: the one containing it, else the one whose vertical centre is
// nearest (the first of equals). None only when nothing is laid out.
std::optional<std::size_t> page_near(const std::vector<LaidOutPage>& pages, ViewPoint point);

// The point of the viewport's centre as a fraction of the page under it.
std::optional<PageAnchor> anchor_at_centre(const std::vector<LaidOutPage>& pages, ViewPoint scroll,
                                           ViewPoint viewport);

// The page the viewport's centre designates, or none when the current page stays: it stays when
// it stands in the same row as that page.
std::optional<std::uint64_t> page_at_centre(const std::vector<LaidOutPage>& pages, ViewPoint scroll,
                                            ViewPoint viewport, std::uint64_t current_page);

// Scroll offsets, clamped to the content (0 … content − viewport on each axis).
ViewPoint clamp_offset(ViewPoint offset, ViewPoint viewport, ViewPoint content);
// Centres `rect` in the viewport.
ViewPoint offset_centring(const ViewRect& rect, ViewPoint viewport, ViewPoint content);
// Puts the rectangle's top-left corner at the viewport's top-left corner.
ViewPoint offset_aligning(const ViewRect& rect, ViewPoint viewport, ViewPoint content);
// Centres a search hit unless it lies, grown by 24 points, wholly inside the visible area; none
// when no scrolling is needed.
std::optional<ViewPoint> offset_revealing(const ViewRect& hit, ViewPoint scroll, ViewPoint viewport,
                                          ViewPoint content);

// For each page that meets the viewport, the part of it inside, as fractions of its size.
std::vector<VisiblePart> visible_parts(const std::vector<LaidOutPage>& pages, ViewPoint scroll,
                                       ViewPoint viewport);

// `value` rounded to the nearest 1/32 point, as the layout's spaces are.
float round_to_32nd(float value);

}  // namespace app
