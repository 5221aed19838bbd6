// The arrow keys move the selected element, Alt with an arrow turns it. Presses made over several
// frames add up in one pending nudge, applied as one edit once no arrow key is held any more.
#include "objects/annotation_moves.h"
#include "app/app_state.h"

#include <cmath>

#include <fmt/format.h>

#include "annotations/annotation_edits.h"
#include "view/input_queries.h"
#include "objects/image_operations.h"
#include "platform/input.h"
#include "text/text_block_operations.h"
#include "view/page_transform.h"

namespace app {

void KeyNudge::add_rotation(int steps, bool snap) {
    if (steps == 0) return;
    if (!snap) {
        rotation += static_cast<float>(steps);
        return;
    }
    const float q = (rotation + base_angle) / 15.0f;
    const float target = steps > 0 ? (std::floor(q + 0.001f) + 1.0f) * 15.0f : (std::ceil(q - 0.001f) - 1.0f) * 15.0f;
    rotation = target - base_angle;
}

void KeyNudge::add_presses(std::uint32_t left, std::uint32_t right, std::uint32_t up, std::uint32_t down, bool shift,
                           bool alt) {
    if (alt) {
        add_rotation(static_cast<int>(left), shift);
        add_rotation(-static_cast<int>(right), shift);
        return;
    }
    const float step = shift ? 10.0f : 1.0f;
    dx += step * (static_cast<float>(right) - static_cast<float>(left));
    dy += step * (static_cast<float>(up) - static_cast<float>(down));
}

Affine rotation_about(float degrees, float cx, float cy, float dx, float dy) {
    const float radians = degrees * 0.017453292f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {c, s, -s, c, dx + cx - cx * c + cy * s, dy + cy - cx * s - cy * c};
}

// The arrow keys of the nudge: start, grow or apply the pending nudge.
void AppState::read_nudge_keys(platform::FrameInput& input) {
    const ArrowKeys arrows = input_arrow_keys(input);
    if (work.key_nudge && !arrows.held) {
        apply_nudge();
        return;
    }
    // The arrows are taken only when they will move something: in a text field they move the
    // cursor, without a selection they scroll, and Ctrl+arrows are shortcuts (input_arrow_keys
    // and input_take_arrow_presses leave those alone).
    if (input.text_focus || !arrows.pressed || !is_idle(work.interaction)) return;
    const std::optional<SelectionTarget> target = selection_target();
    if (!target) return;
    const ArrowPresses presses = input_take_arrow_presses(input);
    if (presses.alt && !target->can_rotate) {
        set_status("Cet élément ne peut pas tourner.");
        return;
    }
    if (!work.key_nudge) {
        work.key_nudge = KeyNudge{target->rect, target->page, 0, 0, 0, target->can_rotate ? target->angle : 0.0f,
                             doc.generation()};
    }
    work.key_nudge->add_presses(presses.left, presses.right, presses.up, presses.down, presses.shift, presses.alt);
    if (presses.alt) {
        set_status_string(fmt::format("Rotation : {:.0f}°.", fold_angle(work.key_nudge->base_angle + work.key_nudge->rotation)));
    }
}

void AppState::apply_nudge() {
    const std::optional<KeyNudge> nudge = std::exchange(work.key_nudge, std::nullopt);
    if (!nudge) return;
    const bool moved = std::abs(nudge->dx) >= 0.001f || std::abs(nudge->dy) >= 0.001f;
    const bool turned = std::abs(nudge->rotation) >= 0.001f;
    if (!moved && !turned) return;
    // A change made while the arrows were held (an undo) may have given the indices to other
    // elements: the nudge is dropped without a word.
    if (nudge->generation != doc.generation()) return;
    const std::optional<SelectionTarget> target = selection_target();
    if (!target || target->page != nudge->page) return;
    const float angle = fold_angle(nudge->base_angle + nudge->rotation);
    const std::string message =
        turned ? fmt::format("Rotation : {:.0f}°.", angle) : std::string("Sélection déplacée.");
    const auto about_centre = [&](const pdf::Rect& b) {
        return rotation_about(nudge->rotation, (b.left + b.right) / 2, (b.bottom + b.top) / 2, nudge->dx, nudge->dy);
    };

    pdf::Status applied;
    if (const ObjectSelection* group = current_object_selection()) {
        const ObjectSelection selection = *group;
        applied = transform_selected(selection.page, selection.elements, about_centre(selection.bounds), nudge->rotation);
    } else if (const SelectedImage* image = current_image()) {
        const SelectedImage before = *image;
        const pdf::Rect& r = nudge->target;
        pdf::Rect box{r.left + nudge->dx, r.bottom + nudge->dy, r.right + nudge->dx, r.top + nudge->dy};
        // A move and a turn together are one undo step.
        std::vector<std::function<pdf::Status()>> parts;
        if (moved) parts.emplace_back([&] { return objects::move_image(doc, before.page, before.object, nudge->dx, nudge->dy); });
        if (turned) {
            parts.emplace_back([&]() -> pdf::Status {
                auto turned_box = objects::rotate_image(doc, before.page, before.object, angle);
                if (!turned_box) return pdf::fail(turned_box.error());
                box = *turned_box;
                return {};
            });
        }
        applied = doc.composite(parts);
        if (applied) work.selected_image = SelectedImage{box, before.page, before.object, doc.generation()};
    } else if (const auto annotation = selected_annotation()) {
        const std::uint64_t page = view.selected_annotation->page;
        const std::uint64_t index = annotation->index;
        const pdf::Rect& r = nudge->target;
        // A move and a turn together are one undo step.
        std::vector<std::function<pdf::Status()>> parts;
        if (moved) {
            parts.emplace_back([&] {
                return objects::move_annotation(doc, page, index,
                                           pdf::Rect{r.left + nudge->dx, r.bottom + nudge->dy, r.right + nudge->dx,
                                                     r.top + nudge->dy},
                                           std::nullopt, std::nullopt);
            });
        }
        if (turned) parts.emplace_back([&] { return objects::rotate_annotation(doc, page, index, angle); });
        applied = doc.composite(parts);
    } else if (const pdf::TextBlock* block = current_text_block()) {
        const pdf::TextBlock copy = *block;
        if (turned) {
            std::vector<pdf::ElementRef> objects;
            for (const std::uint64_t i : copy.object_indices) objects.push_back({pdf::ElementRefKind::PageObject, i});
            applied = transform_selected(copy.page, objects, about_centre(copy.bounds), nudge->rotation);
        } else {
            applied = text::move_text_block(doc, copy, nudge->dx, nudge->dy);
            if (applied) work.selected_text_block = moved_block(copy, nudge->dx, nudge->dy, doc.generation());
        }
    } else {
        return;
    }
    view.page_textures.clear();
    if (!applied) {
        show_error("Déplacement impossible : " + applied.error().message());
        return;
    }
    set_status_string(message);
}

}  // namespace app
