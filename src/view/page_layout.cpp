/*
 * Turns a page arrangement and page sizes into positions on a scrolled plane, with no drawing.
 * Pages are grouped into rows, their sizes are read from the engine into a PageScan, a zoom is
 * worked out from the widest and tallest size, and lay_out_pages then places the rows. The other
 * functions look up places in that result or turn a rectangle into a scroll offset. The scan is
 * kept by the caller between frames and filled in page order. Sizes have to be read before the
 * layout, because a page without one gets no place.
 */
#include "view/page_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {

namespace {

constexpr std::uint32_t kPageByPageBit = 1;
constexpr std::uint32_t kTwoPagesBit = 1u << 8;
constexpr std::uint32_t kEvenLeftBit = 1u << 16;

// Fit modes never use less than this width or height, however small the panel.
constexpr float kMinFitSpace = 80.0f;
// Taken off each axis once, so it covers both sides together: 832 points of width leave 800 for
// the pages.
constexpr float kFitMargin = 32.0f;
constexpr float kRevealMargin = 24.0f;

}  // namespace

std::uint32_t layout_flags(const PageLayout& layout) {
    return (layout.page_by_page ? kPageByPageBit : 0) | (layout.two_pages ? kTwoPagesBit : 0) |
           (layout.even_left ? kEvenLeftBit : 0);
}

std::vector<std::uint64_t> spread_pages(std::uint32_t flags, std::uint64_t page_count, std::uint64_t page) {
    // Answered before the clamp below, because page_count - 1 would wrap to the largest unsigned
    // value at zero.
    if (page_count == 0) return {page};
    page = std::min(page, page_count - 1);
    if ((flags & kTwoPagesBit) == 0) return {page};
    const bool even_left = (flags & kEvenLeftBit) != 0;
    if (even_left && page == 0) return {0};
    // The index at which the first full pair starts: pairs begin at 0, 2, 4 without even_left and
    // at 1, 3, 5 with it. Index 4 with even_left gives ((4 - 1) / 2) * 2 + 1 = 3, so 3 and 4 stand
    // together. Index 0 has already returned in that case, so the unsigned subtraction cannot
    // wrap.
    const std::uint64_t c = even_left ? 1 : 0;
    const std::uint64_t first = ((page - c) / 2) * 2 + c;
    std::vector<std::uint64_t> pages;
    // The bound cuts the last pair short: with 5 pages and no even_left, index 4 stands alone.
    for (std::uint64_t p = first; p < std::min(first + 2, page_count); ++p) pages.push_back(p);
    return pages;
}

std::vector<std::vector<std::uint64_t>> layout_rows(const PageLayout& layout, std::uint64_t page_count,
                                                    std::uint64_t current_page) {
    std::vector<std::vector<std::uint64_t>> rows;
    if (page_count == 0) return rows;
    const std::uint32_t flags = layout_flags(layout);
    if (layout.page_by_page) {
        rows.push_back(spread_pages(flags, page_count, current_page));
        return rows;
    }
    // The row's last page is never before p, so the loop moves on each time. Five pages in pairs
    // with even_left give the rows {0}, {1, 2}, {3, 4}.
    for (std::uint64_t p = 0; p < page_count;) {
        rows.push_back(spread_pages(flags & ~kPageByPageBit, page_count, p));
        p = rows.back().back() + 1;
    }
    return rows;
}

float view_zoom(FitMode fit, float zoom, ViewPoint available, bool two_pages, float widest, float tallest) {
    if (fit == FitMode::None) return std::clamp(zoom, kMinZoom, kMaxZoom);
    const float n = two_pages ? 2.0f : 1.0f;
    // Two pages 600 wide in 832 points of room give 800 / (1200 + 12), about 0.66. A single page
    // with a widest of 0 gives infinity, which the clamp at the end turns into kMaxZoom.
    const float width_fit =
        std::max(available.x - kFitMargin, kMinFitSpace) / (n * widest + (n - 1.0f) * kPageGap);
    float z = width_fit;
    if (fit == FitMode::Page) z = std::min(width_fit, std::max(available.y - kFitMargin, kMinFitSpace) / tallest);
    return std::clamp(z, kMinZoom, kMaxZoom);
}

namespace {

// Reads the shown size of the next unread page.
void read_next_size(PageScan& scan, const Document& doc) {
    const std::size_t i = scan.read();
    // The engine's page size is the size as shown, its rotation applied.
    FS_SIZEF size{};
    // Counted as read before the engine answers, so that a page whose size cannot be had is done
    // with too. Otherwise the loops that wait for complete() would meet the same page forever.
    --scan.unread;
    // The form !(x > 0) refuses NaN along with zero and negative sizes. The page's entry and the
    // running maxima then stay as they were.
    if (!pdf::engine().FPDF_GetPageSizeByIndexF(doc.handle(), static_cast<int>(i), &size) || !(size.width > 0) ||
        !(size.height > 0)) {
        return;
    }
    scan.widest = std::max(scan.widest, size.width);
    scan.tallest = std::max(scan.tallest, size.height);
    scan.sizes[i] = ViewPoint{size.width, size.height};
    scan.last_read = scan.sizes[i];
}

PageScan unread_scan(const Document& doc) {
    PageScan scan;
    // The generation and the number of entries are what scan_is_current compares later, so both
    // are fixed before a page is read.
    scan.generation = doc.generation();
    scan.sizes.resize(doc.page_count());
    scan.unread = scan.sizes.size();
    return scan;
}

bool scan_is_current(const std::optional<PageScan>& cached, const Document& doc) {
    return cached && cached->generation == doc.generation() && cached->sizes.size() == doc.page_count();
}

}  // namespace

PageScan scan_pages(const Document& doc) {
    PageScan scan = unread_scan(doc);
    while (!scan.complete()) read_next_size(scan, doc);
    return scan;
}

const PageScan& current_scan(std::optional<PageScan>& cached, const Document& doc) {
    if (!scan_is_current(cached, doc)) cached = scan_pages(doc);
    // The reference leads into `cached` and holds only until that is replaced or reset.
    return *cached;
}

PageScan& view_scan(std::optional<PageScan>& cached, const Document& doc) {
    if (!cached) {
        cached = unread_scan(doc);
    } else if (!scan_is_current(cached, doc)) {
        // A change of the document seen before: its pages are read again at once, so that the
        // pages of the view do not move while the sizes of the others come in.
        cached = scan_pages(doc);
    }
    return *cached;
}

void read_sizes_through(PageScan& scan, const Document& doc, std::uint64_t page) {
    while (!scan.complete() && scan.read() <= page) read_next_size(scan, doc);
}

void read_sizes_for(PageScan& scan, const Document& doc, std::chrono::nanoseconds budget) {
    const auto start = std::chrono::steady_clock::now();
    while (!scan.complete()) {
        read_next_size(scan, doc);
        // Looked at after the read, so a call can overrun its budget by one page, and a budget of
        // zero still moves the scan on.
        if (std::chrono::steady_clock::now() - start >= budget) break;
    }
}

// For example, 10.02 becomes 321 / 32 = 10.03125, which a float holds exactly.
float round_to_32nd(float value) { return std::round(value * 32.0f) / 32.0f; }

ContentLayout lay_out_pages(const std::vector<std::vector<std::uint64_t>>& rows, const PageScan& scan, float z,
                            ViewPoint viewport, bool page_by_page) {
    ContentLayout layout;
    auto size_of = [&](std::uint64_t page) { return scan.shown_size(page); };

    float y = kTopSpace;
    if (page_by_page) {
        float rows_height = 0;
        for (const auto& row : rows) {
            float tallest = 0;
            for (std::uint64_t page : row) {
                if (const auto* size = size_of(page)) tallest = std::max(tallest, size->y * z);
            }
            rows_height += tallest;
        }
        // A row 600 high in a viewport of 800 starts at 100; one of 900 would start at -50 and is
        // held at kTopSpace instead.
        y = round_to_32nd(std::max(kTopSpace, (viewport.y - rows_height) * 0.5f));
    }

    float right = 0;
    for (const auto& row : rows) {
        // These two lists stay in step: entry i of both belongs to the same page, and a page
        // without a size enters neither.
        std::vector<const ViewPoint*> slots;
        std::vector<std::uint64_t> pages;
        for (std::uint64_t page : row) {
            if (const auto* size = size_of(page)) {
                slots.push_back(size);
                pages.push_back(page);
            }
        }
        // Such a row takes no height and no gap. Leaving here also keeps slots.size() - 1 from
        // wrapping at zero.
        if (slots.empty()) continue;
        // The gap is not multiplied by z, so it keeps its width at each zoom.
        float row_width = kPageGap * float(slots.size() - 1);
        float row_height = 0;
        for (const auto* size : slots) {
            row_width += size->x * z;
            row_height = std::max(row_height, size->y * z);
        }
        // Two pages 400 wide at this zoom make a row of 812. A viewport of 1000 gives a margin of
        // 94, while one of 600 would give -106 and falls back to kRowMinMargin.
        const float margin = round_to_32nd(std::max((viewport.x - row_width) * 0.5f, kRowMinMargin));
        float x = margin;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (i > 0) x += kPageGap;
            const float w = slots[i]->x * z;
            const float h = slots[i]->y * z;
            // The pages of a row share their top edge; a shorter one leaves its spare room below.
            layout.pages.push_back({pages[i], {x, y, x + w, y + h}});
            x += w;
        }
        // A centred row spans the view exactly (so no horizontal scroll bar comes from rounding);
        // a wider one keeps the same margin on its right.
        right = std::max(right, margin > kRowMinMargin ? viewport.x : x + kRowMinMargin);
        y += row_height + kPageGap;
    }
    // The height includes the gap after the last row. With nothing laid out the width is 0 and the
    // height is the starting y.
    layout.size = {right, y};
    return layout;
}

std::optional<std::size_t> page_near(const std::vector<LaidOutPage>& pages, ViewPoint point) {
    if (pages.empty()) return std::nullopt;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].rect.contains(point.x, point.y)) return i;
    }
    std::size_t best = 0;
    float best_distance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Only the vertical distance counts. A point in the gap between two equally tall
        // neighbours is as near to one as to the other, and the strict comparison keeps the left
        // one.
        const float distance = std::abs(pages[i].rect.centre_y() - point.y);
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

std::optional<PageAnchor> anchor_at_centre(const std::vector<LaidOutPage>& pages, ViewPoint scroll,
                                           ViewPoint viewport) {
    const ViewPoint c{scroll.x + viewport.x * 0.5f, scroll.y + viewport.y * 0.5f};
    const auto index = page_near(pages, c);
    if (!index) return std::nullopt;
    const ViewRect& r = pages[*index].rect;
    // The page found may only be the nearest one, so the fractions are clamped: a centre in the
    // gap above it gives 0 vertically. A centre 60 points down a page 600 high gives 0.1. The
    // floor of 1 keeps an empty rectangle from dividing by zero.
    return PageAnchor{pages[*index].page, std::clamp((c.x - r.x0) / std::max(r.width(), 1.0f), 0.0f, 1.0f),
                      std::clamp((c.y - r.y0) / std::max(r.height(), 1.0f), 0.0f, 1.0f)};
}

std::optional<std::uint64_t> page_at_centre(const std::vector<LaidOutPage>& pages, ViewPoint scroll,
                                            ViewPoint viewport, std::uint64_t current_page) {
    const ViewPoint c{scroll.x + viewport.x * 0.5f, scroll.y + viewport.y * 0.5f};
    const auto index = page_near(pages, c);
    if (!index) return std::nullopt;
    const LaidOutPage& q = pages[*index];
    const auto same_row = std::any_of(pages.begin(), pages.end(), [&](const LaidOutPage& entry) {
        return entry.page == current_page && std::abs(entry.rect.centre_y() - q.rect.centre_y()) <= 1.0f;
    });
    if (same_row || q.page == current_page) return std::nullopt;
    return q.page;
}

ViewPoint clamp_offset(ViewPoint offset, ViewPoint viewport, ViewPoint content) {
    // Content smaller than the viewport would make the upper bound negative, and std::clamp
    // requires it not to lie below the lower one. The floor of 0 pins such content at offset 0.
    return {std::clamp(offset.x, 0.0f, std::max(content.x - viewport.x, 0.0f)),
            std::clamp(offset.y, 0.0f, std::max(content.y - viewport.y, 0.0f))};
}

ViewPoint offset_centring(const ViewRect& rect, ViewPoint viewport, ViewPoint content) {
    return clamp_offset({rect.centre_x() - viewport.x * 0.5f, rect.centre_y() - viewport.y * 0.5f}, viewport,
                        content);
}

ViewPoint offset_aligning(const ViewRect& rect, ViewPoint viewport, ViewPoint content) {
    return clamp_offset({rect.x0, rect.y0}, viewport, content);
}

std::optional<ViewPoint> offset_revealing(const ViewRect& hit, ViewPoint scroll, ViewPoint viewport,
                                          ViewPoint content) {
    const ViewRect visible{scroll.x, scroll.y, scroll.x + viewport.x, scroll.y + viewport.y};
    // Only the test uses the grown rectangle; the centring uses the hit itself. A hit within 24
    // points of the content's edge, or larger than the viewport less 48, cannot pass the test and
    // is centred on each call.
    const ViewRect wanted = hit.grown(kRevealMargin);
    if (wanted.x0 >= visible.x0 && wanted.y0 >= visible.y0 && wanted.x1 <= visible.x1 && wanted.y1 <= visible.y1) {
        return std::nullopt;
    }
    return offset_centring(hit, viewport, content);
}

std::vector<VisiblePart> visible_parts(const std::vector<LaidOutPage>& pages, ViewPoint scroll,
                                       ViewPoint viewport) {
    const ViewRect visible{scroll.x, scroll.y, scroll.x + viewport.x, scroll.y + viewport.y};
    std::vector<VisiblePart> parts;
    for (const LaidOutPage& entry : pages) {
        const ViewRect& r = entry.rect;
        // Empty rectangles are left out because the fractions below divide by the page's width and
        // height.
        if (!r.meets(visible) || r.width() <= 0 || r.height() <= 0) continue;
        // A page from 100 to 900 vertically, seen through a viewport from 500 to 1300, gives 0.5
        // to 1: its lower half is in view.
        parts.push_back({entry.page, (std::max(r.x0, visible.x0) - r.x0) / r.width(),
                         (std::max(r.y0, visible.y0) - r.y0) / r.height(),
                         (std::min(r.x1, visible.x1) - r.x0) / r.width(),
                         (std::min(r.y1, visible.y1) - r.y0) / r.height()});
    }
    return parts;
}

}  // namespace app
