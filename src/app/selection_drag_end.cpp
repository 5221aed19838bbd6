// The end of a drag of the tool Sélection and its double click: the grabbed group, annotation or
// text block is moved, resized or turned as one change of the document, and the selection follows
// the changed element. Releases that would change nothing do nothing, without a message.
#include "app/canvas_tools.h"
#include "objects/annotation_moves.h"
#include "objects/image_operations.h"
#include "objects/object_reads.h"
#include "text/text_block_operations.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "annotations/annotation_edits.h"
#include "annotations/annotation_types.h"
#include "annotations/listing.h"
#include "app/app_state.h"

namespace app {

namespace {

constexpr float kMinimumMove = 0.5f;  // page points, either way
constexpr float kSameSide = 0.01f;
constexpr float kSmallestImageSide = 2.0f;  // points, as objects::resize_image takes

bool contains(const pdf::Rect& r, ViewPoint p) { return p.x >= r.left && p.x <= r.right && p.y >= r.bottom && p.y <= r.top; }

// A screen rectangle brought back to page points.
pdf::Rect page_rect(const PageTransform& t, const ViewRect& screen) {
    const ViewPoint a = t.to_page({screen.x0, screen.y0});
    const ViewPoint b = t.to_page({screen.x1, screen.y1});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The element's rectangle after its handle was dragged by the gesture.
pdf::Rect resized(const Gesture& g, const PageTransform& t, const pdf::Rect& rect) {
    const ViewPoint delta{g.pointer_screen.x - g.start_screen.x, g.pointer_screen.y - g.start_screen.y};
    return page_rect(t, resize_by_handle(t.to_screen(rect), *g.handle, delta, g.shift));
}

// Scale and offset of one axis taking [from0, from1] to [to0, to1]. An axis the handle left alone
// keeps its scale of 1, whatever its size (a hairline must not grow).
std::pair<float, float> axis_scale(float from0, float from1, float to0, float to1) {
    if (std::abs((to1 - to0) - (from1 - from0)) < kSameSide && std::abs(to0 - from0) < kSameSide) return {1.0f, 0.0f};
    const float scale = std::max(to1 - to0, 2.0f) / std::max(from1 - from0, 0.01f);
    return {scale, to0 - from0 * scale};
}

class DragEnd {
public:
    DragEnd(AppState& state, const Gesture& gesture, ViewPoint release, const PageTransform& t)
        : state_(state), g_(gesture), t_(t), d_{release.x - gesture.start_point.x, release.y - gesture.start_point.y} {}

    void run() {
        if (g_.group) return group();
        if (!g_.target) return;
        if (g_.image) return image();
        if (g_.rotate) return turn_annotation();
        if (g_.text_block) return move_text_block();
        annotation();
    }

private:
    bool barely_moved() const { return std::abs(d_.x) < kMinimumMove && std::abs(d_.y) < kMinimumMove; }
    // The angle the rotation gesture reached about the centre of `rect`'s screen box.
    float turned_angle(const pdf::Rect& rect, float start) const {
        const ViewRect box = t_.to_screen(rect);
        return fold_angle(gesture_angle(start, g_.start_pointer_angle, {box.centre_x(), box.centre_y()},
                                        g_.pointer_screen, g_.shift));
    }
    void finish(const pdf::Status& done, std::string_view failure, std::string message) {
        if (!done) {
            state_.show_error(std::string(failure) + done.error().message());
            return;
        }
        state_.view.page_textures.clear();
        state_.set_status_string(std::move(message));
    }

    void group() {
        const ObjectSelection* current = state_.current_object_selection();
        if (!g_.dragged || current == nullptr) return;
        const ObjectSelection selection = *current;
        const pdf::Rect& b = selection.bounds;
        Affine matrix;
        float angle = 0;
        std::string message;
        if (g_.rotate) {
            angle = turned_angle(b, 0);
            matrix = rotation_about(angle, (b.left + b.right) / 2, (b.bottom + b.top) / 2);
            message = fmt::format("Rotation : {:.0f}°.", angle);
        } else if (g_.handle) {
            const pdf::Rect r = resized(g_, t_, b);
            const auto [sx, ex] = axis_scale(b.left, b.right, r.left, r.right);
            const auto [sy, ey] = axis_scale(b.bottom, b.top, r.bottom, r.top);
            matrix = {sx, 0, 0, sy, ex, ey};
            message = "Éléments redimensionnés.";
        } else {
            if (barely_moved()) return;
            matrix = {1, 0, 0, 1, d_.x, d_.y};
            message = "Éléments déplacés.";
        }
        finish(state_.transform_selected(g_.page, selection.elements, matrix, angle), "Transformation impossible : ",
               std::move(message));
    }

    void image() {
        const std::uint64_t object = *g_.target;
        const pdf::Rect& r = g_.element_rect;
        if (g_.rotate) {
            if (!g_.dragged) return;
            const float angle = turned_angle(r, g_.start_rotation);
            auto box = objects::rotate_image(state_.doc, g_.page, object, angle);
            if (box) reselect(*box);
            finish(box ? pdf::Status{} : pdf::fail(box.error()), "Rotation impossible : ",
                   fmt::format("Rotation : {:.0f}°.", angle));
            return;
        }
        if (g_.handle) {
            // At a high zoom a handle can make a side thinner than the document takes: it is
            // held at the smallest size instead.
            const pdf::Rect asked = resized(g_, t_, r);
            const pdf::Rect box{asked.left, asked.bottom, std::max(asked.right, asked.left + kSmallestImageSide),
                                std::max(asked.top, asked.bottom + kSmallestImageSide)};
            const pdf::Status done = objects::resize_image(state_.doc, g_.page, object, box);
            if (done) reselect(box);
            finish(done, "Redimensionnement impossible : ", "Image redimensionnée.");
            return;
        }
        if (barely_moved()) return;
        const pdf::Status done = objects::move_image(state_.doc, g_.page, object, d_.x, d_.y);
        if (done) reselect({r.left + d_.x, r.bottom + d_.y, r.right + d_.x, r.top + d_.y});
        finish(done, "Déplacement impossible : ", "Image déplacée.");
    }
    void reselect(const pdf::Rect& box) {
        state_.work.selected_image = SelectedImage{box, g_.page, *g_.target, state_.doc.generation()};
    }

    void turn_annotation() {
        if (!g_.dragged) return;
        const float angle = turned_angle(g_.element_rect, g_.start_rotation);
        finish(objects::rotate_annotation(state_.doc, g_.page, *g_.target, angle), "Rotation impossible : ",
               fmt::format("Rotation : {:.0f}°.", angle));
    }

    void move_text_block() {
        if (barely_moved() || !state_.work.selected_text_block) return;
        const pdf::TextBlock block = *state_.work.selected_text_block;
        const pdf::Status moved = text::move_text_block(state_.doc, block, d_.x, d_.y);
        if (moved) state_.work.selected_text_block = moved_block(block, d_.x, d_.y, state_.doc.generation());
        finish(moved, "Déplacement impossible : ", "Bloc de texte déplacé.");
    }

    void annotation() {
        const pdf::Rect& r = g_.element_rect;
        if (g_.handle) {
            finish(objects::move_annotation(state_.doc, g_.page, *g_.target, resized(g_, t_, r), std::nullopt, std::nullopt),
                   "Redimensionnement impossible : ", "Annotation redimensionnée.");
            return;
        }
        // No minimum distance: a release without movement rewrites the annotation where it is.
        const pdf::Rect moved{r.left + d_.x, r.bottom + d_.y, r.right + d_.x, r.top + d_.y};
        finish(objects::move_annotation(state_.doc, g_.page, *g_.target, moved, std::nullopt, std::nullopt),
               "Déplacement impossible : ", "Annotation déplacée.");
    }

    AppState& state_;
    const Gesture& g_;
    const PageTransform& t_;
    ViewPoint d_;
};

}  // namespace

void selection_drag_end(AppState& state, const Gesture& gesture, ViewPoint release, const PageTransform& t) {
    DragEnd(state, gesture, release, t).run();
}

void selection_double_click(AppState& state, std::uint64_t page, ViewPoint at) {
    state.view.current_page = page;
    // A formula opens in its dialog; another annotation under the pointer is passed over for it
    // but keeps the paragraph editor from opening beneath it.
    bool over_annotation = false;
    if (auto listed = annotations::annotations(state.doc, page)) {
        const auto top = std::find_if(listed->rbegin(), listed->rend(), [&](const pdf::AnnotationInfo& a) {
            return a.kind != "Link" && a.kind != "Popup" && contains(a.rect, at);
        });
        if (top != listed->rend() && top->formula) {
            const pdf::AnnotationInfo record = *top;
            state.select_annotation(page, record);
            state.open_formula_editor(page, record);
            return;
        }
        over_annotation = top != listed->rend();
    }
    // The first click selected the paragraph under the pointer: the second edits it in place,
    // unless an annotation or an image lies over it there.
    if (state.current_text_block() == nullptr || over_annotation) return;
    const bool large_images = state.tools.selection_filter == SelectionFilter::Images;
    if (auto image = objects::image_at(state.doc, page, at.x, at.y, large_images); image && *image) return;
    state.open_paragraph_editor(at.x, at.y);
}

}  // namespace app
