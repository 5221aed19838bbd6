// The pointer steps of one page, in their order:
//   1. hover: the pointer's place over the page is remembered (paste anchor);
//   2. without an inline paragraph edit: the note tooltip, then either the hand (dragging the view,
//      the hand cursors) or the start of a gesture (the `Interaction` record);
//   3. the drag: the record follows the pointer, the ink stroke grows, the text selection follows;
//   4. the release: the record is taken and applied with the tool of its press;
//   5. without an inline paragraph edit: the click (the tool active now), the double click, the
//      secondary click (the context point; the page's context menu opens).
#include "organise/text_reading.h"
#include "view/canvas_pointer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "annotations/annotation_layer.h"
#include "annotations/annotation_types.h"
#include "annotations/listing.h"
#include "pdf/unicode_space.h"
#include "platform/input.h"
#include "platform/texture.h"
#include "view/page_textures.h"

namespace app {

namespace {

constexpr std::uint8_t kClickRepaintFrames = 8;
constexpr float kInkStep = 0.7f;  // page points (|dx| + |dy|) between two kept ink points

bool contains(const pdf::Rect& r, ViewPoint p) { return p.x >= r.left && p.x <= r.right && p.y >= r.bottom && p.y <= r.top; }

// The page's entry of a hover cache, filled from the page's annotations on first use; the whole
// cache is emptied when the document generation moved on. A listing that fails leaves it empty.
template <typename Item, typename Pick>
const std::vector<Item>& cached_page(PageListCache<Item>& cache, const Document& doc, std::uint64_t page, Pick pick) {
    if (cache.generation != doc.generation()) {
        cache.pages.clear();
        cache.generation = doc.generation();
    }
    auto [entry, added] = cache.pages.try_emplace(page);
    if (added) {
        if (auto listed = annotations::annotations(doc, page)) {
            for (pdf::AnnotationInfo& annotation : *listed) pick(annotation, entry->second);
        }
    }
    return entry->second;
}

const std::vector<NoteTip>& page_notes(const PageViewParts& parts, std::uint64_t page) {
    return cached_page(parts.work.canvas_caches.notes, parts.doc, page,
                       [](pdf::AnnotationInfo& a, std::vector<NoteTip>& notes) {
                           if (a.kind == "Text" && !pdf::trim_unicode_space(a.contents).empty()) {
                               notes.push_back({a.rect, std::move(a.contents)});
                           }
                       });
}

const std::vector<pdf::Rect>& page_links(const PageViewParts& parts, std::uint64_t page) {
    return cached_page(parts.work.canvas_caches.links, parts.doc, page, [](pdf::AnnotationInfo& a, std::vector<pdf::Rect>& links) {
        if (a.kind == "Link") links.push_back(a.rect);
    });
}

class PointerSteps {
public:
    PointerSteps(CanvasFrame& frame, const CanvasPage& page, const PageResponse& response)
        : frame_(frame),
          parts_(frame.parts),
          host_(frame.host),
          page_(page.slot.page),
          geometry_(page.slot.geometry),
          top_(page.rect.y0),
          t_(page.slot.geometry, {page.rect.x0, page.rect.y0}, frame.zoom),
          r_(response) {}

    CanvasOutcome run() {
        // Steps 2 and 5 look at whether an edit was open when this page's turn began.
        const bool editing = parts_.work.paragraph_edit.has_value();
        hover();
        if (!editing) {
            note_tooltip();
            if (frame_.pan) {
                hand();
            } else {
                drag_start();
            }
        }
        drag();
        release();
        if (!editing) {
            click();
            double_click();
            secondary_click();
        }
        return std::move(out_);
    }

private:
    void hover() {
        if (!r_.hovered || !r_.pointer) return;
        const ViewPoint q = t_.to_page(*r_.pointer);
        parts_.editing.last_pointer_on_page = PagePoint{page_, q.x, q.y};
    }

    void note_tooltip() {
        if (!r_.hovered || r_.dragged || !r_.pointer) return;
        const ViewPoint q = t_.to_page(*r_.pointer);
        const auto& notes = page_notes(parts_, page_);
        // The later note in the page's list is drawn over the earlier ones.
        const auto top = std::find_if(notes.rbegin(), notes.rend(), [&](const NoteTip& n) { return contains(n.rect, q); });
        if (top != notes.rend()) out_.tooltip = top->contents;
    }

    void hand() {
        if (r_.dragged) {
            // The content follows the pointer. On the drag's first frame that is the whole way
            // from the press, so the point grabbed stays under the pointer.
            const ViewPoint d = r_.drag_started && r_.pointer
                                    ? ViewPoint{r_.pointer->x - r_.press_origin.x, r_.pointer->y - r_.press_origin.y}
                                    : r_.movement;
            frame_.wheel_amount -= d.y;
            if (frame_.page_by_page && parts_.page_view.flip_latched) {
                frame_.pan_delta = ViewPoint{0, 0};  // a page was just flipped: hold still
            } else {
                out_.scroll_by = ViewPoint{-d.x, -d.y};
                frame_.pan_delta = d;
            }
            out_.cursor = PointerCursor::Grabbing;
        } else if (r_.hovered) {
            out_.cursor = PointerCursor::Grab;
            if (parts_.tools.tool == Tool::Hand && r_.pointer) {
                const ViewPoint q = t_.to_page(*r_.pointer);
                const auto& links = page_links(parts_, page_);
                if (std::any_of(links.begin(), links.end(), [&](const pdf::Rect& link) { return contains(link, q); })) {
                    out_.cursor = PointerCursor::PointingHand;
                }
            }
        }
    }

    void drag_start() {
        if (!r_.drag_started || !r_.pointer) return;
        const ViewPoint pointer = *r_.pointer;
        const ViewPoint press = r_.press_origin;
        parts_.view.current_page = page_;
        const Tool tool = parts_.tools.tool;
        Gesture gesture;
        if (tool == Tool::Selection) {
            gesture = host_.selection_drag_start(page_, t_, top_, pointer, press);
            gesture.points = {t_.to_page(pointer)};
        } else {
            // From the press, not from where the toolkit recognised the drag: a quick stroke over
            // a word must mark the whole word, and an ink line start where the pen went down.
            gesture.start_screen = press;
            gesture.start_point = t_.to_page(press);
            gesture.points = {gesture.start_point};
        }
        gesture.page = page_;
        gesture.pointer_screen = pointer;
        gesture.tool = tool;
        parts_.work.interaction = std::move(gesture);  // the previous one, and its ghost, go
    }

    void drag() {
        if (!r_.dragged || !r_.pointer) return;
        auto* gesture = std::get_if<Gesture>(&parts_.work.interaction);
        if (gesture == nullptr || gesture->page != page_) return;
        // The text selection is read again only when the pointer moved (the text page is loaded
        // for each reading).
        const bool moved = !gesture->dragged || gesture->pointer_screen != *r_.pointer;
        gesture->pointer_screen = *r_.pointer;
        const ViewPoint q = t_.to_page(*r_.pointer);
        if (!gesture->dragged) render_ghost(*gesture);
        gesture->dragged = true;
        gesture->shift = r_.shift;
        if (gesture->tool == Tool::Ink) {
            const ViewPoint& last = gesture->points.back();
            if (std::abs(q.x - last.x) + std::abs(q.y - last.y) > kInkStep) gesture->points.push_back(q);
        } else if (gesture->tool == Tool::Text && moved) {
            parts_.view.text_selection.reset();
            auto selection = organise::text_selection(parts_.doc, page_, gesture->start_point.x, gesture->start_point.y, q.x, q.y);
            if (selection && *selection) parts_.view.text_selection = std::move(**selection);
        }
    }

    // The grabbed annotation or image alone, rendered once when the drag starts moving, so that it
    // follows the pointer without the page behind it. Without it (a failed render, a group) the
    // previews cut the element out of the page's texture.
    void render_ghost(Gesture& gesture) {
        if (!gesture.target || gesture.group || gesture.text_block) return;
        const float width = page_pixel_width(geometry_.display_width, geometry_.display_height, t_.zoom(),
                                             frame_.frame.input.pixels_per_point, platform::Texture::max_side());
        auto layer = annotations::render_annotation_layer(parts_.doc, page_, gesture.image, *gesture.target, width);
        if (!layer) return;
        auto texture = platform::Texture::create({layer->pixel_width, layer->pixel_height, std::move(layer->pixels)});
        if (texture) gesture.ghost = std::move(*texture);
    }

    void release() {
        if (!r_.drag_stopped) return;
        if (auto* gesture = std::get_if<Gesture>(&parts_.work.interaction)) gesture->shift = r_.shift;
        // Every release ends the gesture, also one that cannot be applied: no record (nor its
        // ghost) outlives its drag, and nothing waits for it.
        Interaction taken = std::exchange(parts_.work.interaction, InteractionIdle{});
        auto* gesture = std::get_if<Gesture>(&taken);
        if (gesture == nullptr || !r_.pointer || gesture->page != page_) return;
        gesture->pointer_screen = *r_.pointer;
        parts_.view.current_page = gesture->page;
        const ViewPoint at = t_.to_page(*r_.pointer);
        if (gesture->marquee) {
            host_.selection_marquee_end(*gesture, at);
            return;
        }
        if (gesture->group || gesture->target) {
            host_.selection_drag_end(*gesture, at, t_);
            return;
        }
        host_.apply_tool_gesture(*gesture, at, geometry_);
    }

    void click() {
        if (!r_.clicked || !r_.pointer) return;
        // With the space bar held only the tool Main acts: the others would act by surprise.
        if (frame_.pan && parts_.tools.tool != Tool::Hand) return;
        parts_.view.current_page = page_;
        parts_.view.repaint_frames = kClickRepaintFrames;
        host_.apply_tool_click(page_, t_.to_page(*r_.pointer), r_.shift || r_.ctrl);
    }

    // After the click of the same frame, with the tool Sélection only.
    void double_click() {
        if (!r_.double_clicked || !r_.pointer || parts_.tools.tool != Tool::Selection) return;
        host_.selection_double_click(page_, t_.to_page(*r_.pointer));
    }

    void secondary_click() {
        if (!r_.secondary_clicked || !r_.pointer) return;
        parts_.view.current_page = page_;
        const ViewPoint at = t_.to_page(*r_.pointer);
        parts_.editing.context_menu_anchor = PagePoint{page_, at.x, at.y};
        if (parts_.tools.tool == Tool::Selection) host_.selection_secondary_click(page_, at);
        out_.open_context_menu = true;
    }

    CanvasFrame& frame_;
    const PageViewParts& parts_;
    PageViewHost& host_;
    std::uint64_t page_;
    pdf::PageGeometry geometry_;
    float top_;
    PageTransform t_;
    const PageResponse& r_;
    CanvasOutcome out_;
};

}  // namespace

CanvasOutcome run_pointer_steps(CanvasFrame& frame, const CanvasPage& page, const PageResponse& response) {
    return PointerSteps(frame, page, response).run();
}

}  // namespace app
