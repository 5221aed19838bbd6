#pragma once
// What the page view keeps from frame to frame: the per-tab records (zoom, fit, page textures, page
// signature) that `TabView` holds, and the window's record of the last frame's scroll area
// (`PageViewState`, a part of the window's state).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pdf/document.h"
#include "platform/texture.h"
#include "view/frame.h"

namespace app {

enum class FitMode : std::uint8_t { None = 0, Width = 1, Page = 2 };

// A rectangle in screen or content points (y downwards).
struct ViewRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    float centre_x() const { return (x0 + x1) * 0.5f; }
    float centre_y() const { return (y0 + y1) * 0.5f; }
    bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    // Whether the two share some area (touching edges do not count).
    bool meets(const ViewRect& other) const {
        return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
    }
    ViewRect grown(float by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    ViewRect moved(float dx, float dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
    bool operator==(const ViewRect&) const = default;
};

struct ViewPoint {
    float x = 0, y = 0;
    bool operator==(const ViewPoint&) const = default;
};

// One page of a row as the page canvas receives it.
struct PageSlot {
    std::uint64_t page = 0;
    pdf::PageGeometry geometry;
};

// A point of a page given as fractions of its rectangle on screen.
struct PageAnchor {
    std::uint64_t page = 0;
    float fx = 0.5f;
    float fy = 0.5f;
};

// A rendered page. The texture is absent when rendering failed: the failure is remembered for
// the generation and pixel width it happened at, so the page is not rendered again every frame.
struct PageTexture {
    std::optional<platform::Texture> texture;
    std::uint64_t generation = 0;
    std::uint32_t pixel_width = 0;  // the width asked for (the image may be narrower)
    std::uint64_t last_shown = 0;   // the page view's frame number when last drawn

    bool current(std::uint64_t doc_generation, std::uint32_t width) const {
        return generation == doc_generation && pixel_width == width;
    }
    std::size_t bytes() const {
        return texture ? std::size_t(texture->width()) * std::size_t(texture->height()) * 4 : 0;
    }
};

// Rendered pages of a tab by page index.
using PageTextureCache = std::map<std::uint64_t, PageTexture>;

// The pages panel's thumbnails: one slot per page.
using ThumbnailSlots = std::vector<std::optional<PageTexture>>;

// The shown size of every page (none where it cannot be read) with the largest ones (at least 1),
// read without parsing any page's content, for the document generation and page count it names.
// A document's first scan is read a part at a time, in page order: the first frame reads the pages
// up to the one it shows and enough below to fill the view, later frames the rest. Until then the
// last `unread` pages have no size of their own; the layout gives them the last size read.
struct PageScan {
    std::uint64_t generation = 0;
    std::vector<std::optional<ViewPoint>> sizes;  // one per page; empty for unread pages too
    float widest = 1;   // of the pages read
    float tallest = 1;
    std::size_t unread = 0;
    std::optional<ViewPoint> last_read;  // the last readable size read

    bool complete() const { return unread == 0; }
    std::size_t read() const { return sizes.size() - unread; }
    // The size the layout gives `page`: its own once read, else the last size read; none for a
    // page that cannot be read or beyond the last.
    const ViewPoint* shown_size(std::uint64_t page) const {
        if (page >= sizes.size()) return nullptr;
        if (page < read()) return sizes[page] ? &*sizes[page] : nullptr;
        return last_read ? &*last_read : nullptr;
    }
};

// Each page's shown size rounded to whole points, and the document revision it was taken at; a
// change of either drops the pending redaction zones. A page's rotation is not read for it (that
// would parse every page): turning a page is a committed change, which raises the revision.
struct PageSignature {
    struct Page {
        std::int32_t width = 0;
        std::int32_t height = 0;
        bool operator==(const Page&) const = default;
    };
    std::vector<Page> pages;
    std::uint64_t revision = 0;
};

// A page laid out in a frame, in content coordinates.
struct LaidOutPage {
    std::uint64_t page = 0;
    ViewRect rect;
};

// The part of a page inside the viewport, as fractions of the page's width and height.
struct VisiblePart {
    std::uint64_t page = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A pointer button held down since it was pressed on a page, as the canvas follows it from its
// press to its release (the toolkit tells press, hold and release apart, not drags from clicks).
struct CanvasPress {
    std::uint64_t page = 0;
    int button = 0;             // 0 primary, 1 secondary, 2 middle
    bool dragging = false;      // the press has become a drag
    bool second_click = false;  // the press is the second of a double click
};

// The page view's window state: where it lies in this frame, what its scroll area showed at the
// end of the last frame and the motions carried to the next one.
struct PageViewState {
    // What the bars and panels leave of the window in this frame: the page view fills it.
    ScreenRect area;
    float effective_zoom = 1.0f;         // the zoom the last frame's page view used
    ViewPoint scroll_offset;
    ViewRect viewport_rect;              // on screen
    ViewPoint viewport_size;
    ViewPoint content_size;
    std::vector<LaidOutPage> page_rects;  // content coordinates
    std::vector<VisiblePart> visible_parts;
    std::optional<ViewPoint> pending_offset;
    ViewPoint pan_velocity;              // points per second; (0, 0) still
    float flip_accumulator = 0;          // wheel amount gathered at an edge (page by page)
    bool flip_latched = false;           // a flip happened; waits for the wheel to rest
    bool show_page_bottom = false;       // after flipping back, show the bottom of the page
    std::uint64_t frame = 0;             // frames drawn, for the textures' last use
    std::vector<platform::Texture> spare_textures;  // let go by the page cache, for reuse
    std::optional<CanvasPress> press;    // the button held on a page, if any
};

// A note of a page as its tooltip shows it.
struct NoteTip {
    pdf::Rect rect;
    std::string contents;
};

// Lists read from a page's annotations for the pointer's hover answers, kept for one document
// generation and filled page by page when a page is first hovered.
template <typename Item>
struct PageListCache {
    std::uint64_t generation = 0;
    std::map<std::uint64_t, std::vector<Item>> pages;
};

// What the page canvas keeps between frames besides the page textures: the notes that show a
// tooltip and the rectangles of the links, per page. They belong to the active tab's document
// (generations of two documents may be equal) and are emptied when the tabs are switched.
struct CanvasCaches {
    PageListCache<NoteTip> notes;
    PageListCache<pdf::Rect> links;
};

// A point of a page (PDF points), as the paste positions keep it.
struct PagePoint {
    std::uint64_t page = 0;
    float x = 0;
    float y = 0;
};

}  // namespace app
