// The tool Sélection on a page: what a drag grabs at its start, what a click or a secondary click
// selects, what the rubber band takes. Annotations are tested first, on the page's listing, the
// one drawn on top first; links are never grabbed (the tool Main follows them) and pop-ups, which
// are not drawn as page content, are never reached. Images and graphic objects come from
// AppState::hit_test.
#include "app/canvas_tools.h"
#include "objects/object_reads.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "annotations/annotation_types.h"
#include "annotations/element_bounds.h"
#include "annotations/listing.h"
#include "app/app_state.h"
#include "view/page_overlays.h"

namespace app {

namespace {

// Screen units: it is applied after the conversion from page points, so the frame keeps the same
// margin at each zoom.
constexpr float kFrameGrowth = 2.0f;
// Also a screen distance. The limit is inclusive and round: a press 5 across and 7 down from the
// centre is 8.6 away and hits, one 7 across and 6 down is 9.2 away and misses.
constexpr float kRotationHandleReach = 9.0f;

// Edges count as inside. The test expects left <= right and bottom <= top; a rectangle with
// swapped sides would contain no point.
bool contains(const pdf::Rect& r, ViewPoint p) { return p.x >= r.left && p.x <= r.right && p.y >= r.bottom && p.y <= r.top; }

// The annotation drawn on top at `at`, links and pop-ups left out.
std::optional<pdf::AnnotationInfo> annotation_at(const Document& doc, std::uint64_t page, ViewPoint at) {
    auto listed = annotations::annotations(doc, page);
    if (!listed) return std::nullopt;  // counts as no annotation there
    // The search runs from the end of the listing because the last annotation is drawn on top.
    // Links and pop-ups are skipped rather than ending the search: with a highlight listed before
    // a link over the same point, the highlight is returned.
    const auto top = std::find_if(listed->rbegin(), listed->rend(), [&](const pdf::AnnotationInfo& a) {
        return a.kind != "Link" && a.kind != "Popup" && contains(a.rect, at);
    });
    if (top == listed->rend()) return std::nullopt;
    return std::move(*top);
}

// Decides one drag. Each check either fills gesture_ and returns true, which ends the search, or
// returns false and leaves the press to the next one. Checks also change the selection in state_
// as they go, so their order is part of the result. decide() moves gesture_ out and is therefore
// called once per object.
class DragDecision {
public:
    DragDecision(AppState& state, std::uint64_t page, const PageTransform& t, float page_top, ViewPoint pointer,
                 ViewPoint press)
        : state_(state), page_(page), t_(t), page_top_(page_top), pointer_(pointer), press_(press) {}

    Gesture decide() {
        // Grabs keep this page point, taken from the pointer and not from the press; only the
        // rubber band replaces it below.
        gesture_.start_point = t_.to_page(pointer_);
        // Must run before group(): it may replace the object selection that group() reads. It
        // grabs nothing itself, so the press is tested again against the frame of the new
        // selection.
        text_block_rotation();
        // The selection's handles come before anything that lies under them.
        if (group() || image_rotation() || annotation_handles() || image_handles() || hit()) {
            return std::move(gesture_);
        }
        // Nothing under the press: a rubber band from where it was pressed.
        state_.clear_element_selection();
        // The band starts at the press in both coordinate systems, so the stretch between press
        // and pointer is not lost from the selected area.
        gesture_.marquee = true;
        gesture_.start_screen = press_;
        gesture_.start_point = t_.to_page(press_);
        return std::move(gesture_);
    }

private:
    // A selection records the document generation it was made in. After a change its indices and
    // rectangles may no longer match the page, so it is not grabbed even when it is on the right
    // page.
    bool current(std::uint64_t page, std::uint64_t generation) const {
        return page == page_ && generation == state_.doc.generation();
    }
    // Rotation handle, resize handles and the inside test of a group all use this one enlarged
    // frame, so they agree on where its edges are.
    ViewRect frame_of(const pdf::Rect& rect) const { return t_.to_screen(rect).grown(kFrameGrowth); }
    bool on_rotation_handle(const ViewRect& frame) const {
        const ViewPoint centre = rotation_handle_centre(frame, page_top_);
        return std::hypot(press_.x - centre.x, press_.y - centre.y) <= kRotationHandleReach;
    }
    // Angle of the press around the centre of the frame, the reference a rotation starts from.
    float press_angle(const ViewRect& frame) const { return pointer_angle({frame.centre_x(), frame.centre_y()}, press_); }
    // Records what is held and its rectangle before the drag. It sets start_screen to the press,
    // so a caller that wants the pointer there must assign it after this call.
    void grab(std::uint64_t target, const pdf::Rect& rect) {
        gesture_.target = target;
        gesture_.element_rect = rect;
        gesture_.start_screen = press_;
    }

    // The rotation handle of a selected paragraph turns its objects: they become the group that
    // the next check grabs.
    void text_block_rotation() {
        // The block's elements are put in the object selection only when the press is on its
        // handle; a press elsewhere on the block is left to object_hit().
        const pdf::TextBlock* block = state_.current_text_block();
        if (block == nullptr || block->page != page_ || !on_rotation_handle(frame_of(block->bounds))) return;
        state_.set_object_selection(page_, state_.text_block_elements(*block));
    }

    // The selected group takes precedence: anywhere inside its frame moves it.
    bool group() {
        const auto& selection = state_.work.object_selection;
        if (!selection || !current(selection->page, selection->generation)) return false;
        const ViewRect frame = frame_of(selection->bounds);
        // The rotation handle is tested first, then the resize handles, then the inside. When
        // neither handle is hit but the press is inside, only the group flag is set, which makes
        // the drag a move.
        if (on_rotation_handle(frame)) {
            gesture_.rotate = true;
            gesture_.start_pointer_angle = press_angle(frame);
        } else if (auto handle = handle_at(frame, press_)) {
            gesture_.handle = handle;
        } else if (!frame.contains(press_.x, press_.y)) {
            return false;
        }
        gesture_.group = true;
        // A group has no single index, so the target is 0 and the group flag tells what is held.
        grab(0, selection->bounds);
        return true;
    }

    // Grabs only the handles of the selected annotation. A press on its body returns false and
    // goes on to annotation_hit(), which may pick another annotation drawn above it.
    bool annotation_handles() {
        if (!state_.view.selected_annotation || state_.view.selected_annotation->page != page_) return false;
        // The annotation is looked up again and may be gone, hence the test for an empty result.
        // Form widgets offer no handles here.
        const auto selected = state_.selected_annotation();
        if (!selected || selected->form) return false;
        const ViewRect frame = frame_of(selected->rect);
        // Turning depends on the annotation being editable, resizing on its kind: one that is not
        // editable can still be resized if its kind has handles.
        if (selected->editable && on_rotation_handle(frame)) {
            gesture_.rotate = true;
            gesture_.start_rotation = selected->rotation;
            gesture_.start_pointer_angle = press_angle(frame);
        } else if (auto handle = annotation_has_handles(selected->kind) ? handle_at(frame, press_) : std::nullopt) {
            gesture_.handle = handle;
        } else {
            return false;
        }
        grab(selected->index, selected->rect);
        return true;
    }

    // The rotation handle of the selected image turns it from the angle it has now.
    bool image_rotation() {
        const auto& image = state_.work.selected_image;
        if (!image || !current(image->page, image->generation)) return false;
        const ViewRect frame = frame_of(image->rect);
        if (!on_rotation_handle(frame)) return false;
        gesture_.rotate = true;
        gesture_.image = true;
        // An angle that cannot be read counts as 0, so the rotation still starts.
        gesture_.start_rotation = objects::image_angle(state_.doc, page_, image->object).value_or(0.0f);
        gesture_.start_pointer_angle = press_angle(frame);
        grab(image->object, image->rect);
        return true;
    }

    // Runs after annotation_handles(), unlike image_rotation(): where resize handles of both
    // overlap, the annotation's win. A press inside the image but off its handles is left to
    // hit().
    bool image_handles() {
        const auto& image = state_.work.selected_image;
        if (!image || !current(image->page, image->generation)) return false;
        auto handle = handle_at(frame_of(image->rect), press_);
        if (!handle) return false;
        gesture_.handle = handle;
        gesture_.image = true;
        grab(image->object, image->rect);
        return true;
    }

    // Annotations are drawn over the page content, so an object is looked for only when no
    // annotation takes the press.
    bool hit() { return annotation_hit() || object_hit(); }

    // An image under the press is grabbed alone; a graphic object becomes a group of one.
    bool object_hit() {
        const ViewPoint at = t_.to_page(press_);
        const PageHit found = state_.hit_test(page_, at.x, at.y);
        if (const auto* image = std::get_if<ImageHit>(&found)) {
            state_.select_image(page_, image->object);
            gesture_.image = true;
            grab(image->object.index, image->object.rect);
            return true;
        }
        if (const auto* block = std::get_if<pdf::TextBlock>(&found)) {
            const pdf::Rect bounds = block->bounds;
            state_.select_text_block(*block);
            gesture_.text_block = true;
            grab(0, bounds);
            // Has to follow grab(), which has just set start_screen to the press. A text block is
            // dragged from the pointer, as an annotation is in annotation_hit().
            gesture_.start_screen = pointer_;
            return true;
        }
        // The group flag makes this drag follow the same path as a larger selection, with target 0
        // and the object's own rectangle as bounds.
        if (const auto* object = std::get_if<GraphicHit>(&found)) {
            state_.set_object_selection(page_, {{{pdf::ElementRefKind::PageObject, object->object.index},
                                                 object->object.rect}});
            gesture_.group = true;
            grab(0, object->object.rect);
            return true;
        }
        return false;
    }

    // The selection filter is checked here and not for handles: an annotation already selected can
    // still be resized or turned under a filter that excludes annotations.
    bool annotation_hit() {
        if (!allows(state_.tools.selection_filter, ElementKind::Annotation)) return false;
        const auto found = annotation_at(state_.doc, page_, t_.to_page(press_));
        if (!found) return false;
        // The other selections are dropped before the form test, so a press on a form widget
        // clears them too. Returning true for the widget also keeps the press from reaching an
        // object under it or starting a rubber band.
        state_.work.object_selection.reset();
        state_.work.selected_image.reset();
        state_.work.selected_text_block.reset();
        gesture_.start_screen = pointer_;
        // A form widget is not selected and not moved: the drag changes nothing.
        if (found->form) return true;
        state_.select_annotation(page_, *found);
        gesture_.target = found->index;
        gesture_.element_rect = found->rect;
        return true;
    }

    AppState& state_;
    std::uint64_t page_;
    // Held by reference, like state_: both must outlive this object. selection_drag_start()
    // ensures it by using a temporary that ends with its return statement.
    const PageTransform& t_;
    float page_top_;
    ViewPoint pointer_;
    ViewPoint press_;
    Gesture gesture_;
};

}  // namespace

Gesture selection_drag_start(AppState& state, std::uint64_t page, const PageTransform& t, float page_top,
                             ViewPoint pointer, ViewPoint press) {
    return DragDecision(state, page, t, page_top, pointer, press).decide();
}

// With `extend` the element is handed to extend_selection(); without it, the element is selected
// through the call for its kind. An annotation that the filter allows ends the click before
// hit_test() is asked.
void selection_click(AppState& state, std::uint64_t page, ViewPoint at, bool extend) {
    if (allows(state.tools.selection_filter, ElementKind::Annotation)) {
        if (const auto found = annotation_at(state.doc, page, at)) {
            if (found->form) {
                // An extending click on a form widget does nothing, but it still returns, so the
                // object under the widget is not added instead.
                if (!extend) state.form_field_click(page, *found);
                return;
            }
            if (extend) {
                state.extend_selection(page, {{{pdf::ElementRefKind::Annotation, found->index}, found->rect}});
            } else {
                state.select_annotation(page, *found);
            }
            return;
        }
    }
    const PageHit hit = state.hit_test(page, at.x, at.y);
    if (const auto* block = std::get_if<pdf::TextBlock>(&hit)) {
        if (extend) {
            state.extend_selection(page, state.text_block_elements(*block));
        } else {
            state.select_text_block(*block);
            state.set_status("Bloc de texte sélectionné (glisser pour le déplacer).");
        }
        return;
    }
    // Points into `hit`, which must stay alive until the end of the function. Images and graphic
    // objects share the extending path below; a null pointer means nothing was hit.
    const pdf::ObjectHit* object = nullptr;
    if (const auto* image = std::get_if<ImageHit>(&hit)) object = &image->object;
    if (const auto* graphic = std::get_if<GraphicHit>(&hit)) object = &graphic->object;
    if (object == nullptr) {
        // An extending click that misses keeps what was already gathered; a plain one clears it.
        if (extend) return;
        state.clear_element_selection();
        state.set_status("Aucune sélection.");
        return;
    }
    if (extend) {
        state.extend_selection(page, {{{pdf::ElementRefKind::PageObject, object->index}, object->rect}});
    } else if (std::holds_alternative<ImageHit>(hit)) {
        state.select_image(page, *object);
        state.set_status("Image sélectionnée (Suppr pour la supprimer).");
    } else {
        // A graphic object is selected as a group of one: it shows the group's frame and moves as one.
        state.set_object_selection(page, {{{pdf::ElementRefKind::PageObject, object->index}, object->rect}});
        state.set_status("Objet graphique sélectionné (Suppr pour le supprimer).");
    }
}

void selection_secondary_click(AppState& state, std::uint64_t page, ViewPoint at) {
    // Image, group and text block count as selected only in this generation; an outdated one is
    // passed over and the point is searched afresh.
    const std::uint64_t generation = state.doc.generation();
    // Inside the selection: it stays, for the context menu to act on.
    if (state.view.selected_annotation && state.view.selected_annotation->page == page) {
        if (const auto selected = state.selected_annotation(); selected && contains(selected->rect, at)) return;
    }
    if (const auto& image = state.work.selected_image;
        image && image->page == page && image->generation == generation && contains(image->rect, at)) {
        return;
    }
    if (const auto& group = state.work.object_selection;
        group && group->page == page && group->generation == generation && contains(group->bounds, at)) {
        return;
    }
    if (const auto& block = state.work.selected_text_block;
        block && block->page == page && block->generation == generation && contains(block->bounds, at)) {
        return;
    }
    if (allows(state.tools.selection_filter, ElementKind::Annotation)) {
        // Unlike in a plain click, a form widget does not stop the search: the object under it can
        // be selected.
        if (const auto found = annotation_at(state.doc, page, at); found && !found->form) {
            state.select_annotation(page, *found);
            return;
        }
    }
    const PageHit hit = state.hit_test(page, at.x, at.y);
    if (const auto* image = std::get_if<ImageHit>(&hit)) {
        state.select_image(page, image->object);
    } else if (const auto* graphic = std::get_if<GraphicHit>(&hit)) {
        state.set_object_selection(page, {{{pdf::ElementRefKind::PageObject, graphic->object.index}, graphic->object.rect}});
    } else if (const auto* block = std::get_if<pdf::TextBlock>(&hit)) {
        state.select_text_block(*block);
    } else {
        state.clear_element_selection();
    }
}

void selection_marquee_end(AppState& state, const Gesture& gesture, ViewPoint release) {
    // Without a real drag there is no band, and the selection is left alone.
    if (!gesture.dragged) return;
    const ViewPoint s = gesture.start_point;
    // Puts the corners in order whatever the direction of the drag: from (100, 700) to (60, 640)
    // gives left 60, bottom 640, right 100, top 700. `release` must be in page points, like
    // start_point.
    const pdf::Rect r{std::min(s.x, release.x), std::min(s.y, release.y), std::max(s.x, release.x),
                      std::max(s.y, release.y)};
    // Both sides must be under 2 points to be ignored: a band 1 wide and 50 high still selects.
    if (r.right - r.left < 2.0f && r.top - r.bottom < 2.0f) return;
    auto found = annotations::elements_in_rect(state.doc, gesture.page, r, allowed_kinds(state.tools.selection_filter),
                                                state.tools.selection_filter == SelectionFilter::Images);
    if (!found) {
        state.show_error("Sélection impossible : " + found.error().message());
        return;
    }
    if (found->empty()) {
        state.work.object_selection.reset();
        state.set_status("Aucun élément dans la sélection.");
        return;
    }
    // Counted before the list is moved into the selection, since `found` must not be relied on for
    // its size afterwards.
    const std::size_t count = found->size();
    state.set_object_selection(gesture.page, std::move(*found));
    state.set_status_string(fmt::format("{} élément(s) sélectionné(s).", count));
}

}  // namespace app
