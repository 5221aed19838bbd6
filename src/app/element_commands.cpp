// The commands on selected page elements: delete, restack, rotation, copy and paste. Each acts on
// what the selection holds in the active document now (stale parts are ignored) and words its
// outcome in the status line or the Erreur dialog.
#include "objects/annotation_moves.h"
#include "app/app_state.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "annotations/annotation_edits.h"
#include "annotations/annotation_types.h"
#include "annotations/deletion.h"
#include "annotations/listing.h"
#include "objects/element_clipboard.h"
#include "app/element_placement.h"
#include "objects/element_operations.h"
#include "objects/image_operations.h"
#include "objects/layer_operations.h"
#include "objects/object_reads.h"
#include "platform/window_requests.h"
#include "text/text_block_operations.h"
#include "view/page_transform.h"

namespace app {

namespace {

std::vector<pdf::ElementRef> refs_of(const std::vector<pdf::ElementBounds>& elements) {
    std::vector<pdf::ElementRef> refs;
    refs.reserve(elements.size());
    for (const pdf::ElementBounds& e : elements) refs.push_back(e.element);
    return refs;
}

std::vector<pdf::ElementRef> object_refs(const std::vector<std::uint64_t>& indices) {
    std::vector<pdf::ElementRef> refs;
    for (const std::uint64_t i : indices) refs.push_back({pdf::ElementRefKind::PageObject, i});
    return refs;
}

// The status message of a stacking-order change that moved something.
std::string_view layer_move_message(pdf::LayerMove move) {
    switch (move) {
        case pdf::LayerMove::Front: return "Mis au premier plan.";
        case pdf::LayerMove::Forward: return "Avancé d'un plan.";
        case pdf::LayerMove::Backward: return "Reculé d'un plan.";
        case pdf::LayerMove::Back: return "Mis à l'arrière-plan.";
    }
    return {};
}

}  // namespace

pdf::TextBlock moved_block(const pdf::TextBlock& block, float dx, float dy, std::uint64_t generation) {
    pdf::TextBlock moved = block;
    moved.bounds = {block.bounds.left + dx, block.bounds.bottom + dy, block.bounds.right + dx, block.bounds.top + dy};
    moved.generation = generation;
    return moved;
}

// Whether delete_selection has something it can delete.
bool AppState::can_delete_selection() const {
    // A graphic object is always selected as a group of one, so a group counts like the rest.
    if (current_object_selection() || current_image() || current_text_block()) return true;
    return selected_annotation().has_value();
}

// Whether an annotation or page elements are selected (the stacking-order commands answer).
bool AppState::has_element_selection() const {
    return current_object_selection() || current_image() || current_text_block() || view.selected_annotation;
}

// Deletes what is selected (the group, else the image, else the text block, else the
// annotation); nothing without a selection.
void AppState::delete_selection() {
    // The first part of the selection that applies is acted on.
    std::string done;
    pdf::Status deleted;
    if (const ObjectSelection* group = current_object_selection()) {
        deleted = objects::delete_elements(doc, group->page, group->elements);
        if (deleted) {
            done = fmt::format("{} élément(s) supprimé(s).", group->elements.size());
            work.object_selection.reset();
        }
    } else if (const SelectedImage* image = current_image()) {
        deleted = objects::delete_image(doc, image->page, image->object);
        if (deleted) {
            done = "Image supprimée.";
            work.selected_image.reset();
        }
    } else if (work.selected_text_block) {
        deleted = text::delete_text_block(doc, *work.selected_text_block);
        if (deleted) {
            done = "Bloc de texte supprimé.";
            work.selected_text_block.reset();
        }
    } else if (view.selected_annotation) {
        const AnnotationRef selected = *view.selected_annotation;
        deleted = annotations::delete_annotation(doc, selected.page, selected.index);
        if (deleted) {
            done = "Annotation supprimée.";
            view.selected_annotation.reset();
        }
    } else {
        return;
    }
    if (!deleted) {
        show_error("Suppression impossible : " + deleted.error().message());
        return;
    }
    view.page_textures.clear();
    set_status_string(std::move(done));
}

// Restacks the selected page objects; annotations always stay above the page content.
void AppState::change_layer(pdf::LayerMove move) {
    // The first part of the selection with page objects is restacked; annotations always stay
    // above the page content.
    std::optional<pdf::Result<bool>> outcome;  // whether the order changed; none without page objects
    if (const ObjectSelection* group = current_object_selection()) {
        const ObjectSelection selection = *group;
        const std::vector<std::uint64_t> indices = pdf::selected_object_indices(selection.elements);
        if (!indices.empty()) {
            auto moved = objects::change_z_order(doc, selection.page, indices, move);
            if (!moved) {
                outcome = pdf::fail(moved.error());
            } else {
                outcome = *moved != indices;
                // Annotations keep their references; each page object takes its new index. An
                // object the document did not return an index for is dropped rather than made to
                // name whatever object 0 is.
                std::vector<pdf::ElementRef> rebuilt;
                std::size_t next = 0;
                for (const pdf::ElementRef& e : selection.elements) {
                    if (e.kind != pdf::ElementRefKind::PageObject) {
                        rebuilt.push_back(e);
                    } else if (next < moved->size()) {
                        rebuilt.push_back({pdf::ElementRefKind::PageObject, (*moved)[next++]});
                    }
                }
                select_objects(selection.page, std::move(rebuilt));
            }
        }
    } else if (const SelectedImage* image = current_image()) {
        const SelectedImage before = *image;
        auto moved = objects::change_z_order(doc, before.page, {before.object}, move);
        if (!moved) {
            outcome = pdf::fail(moved.error());
        } else {
            const std::uint64_t now = moved->empty() ? before.object : moved->front();
            work.selected_image = SelectedImage{before.rect, before.page, now, doc.generation()};
            outcome = now != before.object;
        }
    } else if (const pdf::TextBlock* block = current_text_block()) {
        pdf::TextBlock copy = *block;
        auto moved = objects::change_z_order(doc, copy.page, copy.object_indices, move);
        if (!moved) {
            outcome = pdf::fail(moved.error());
        } else {
            outcome = *moved != copy.object_indices;
            copy.object_indices = std::move(*moved);
            copy.generation = doc.generation();
            work.selected_text_block = std::move(copy);
        }
    }
    view.page_textures.clear();
    if (!outcome) {
        set_status(selected_annotation() ? "Les annotations sont toujours au-dessus du contenu de la page."
                                         : "Sélectionnez d'abord un bloc de texte, une image ou un objet.");
    } else if (!*outcome) {
        show_error("Changement d'ordre impossible : " + outcome->error().message());
    } else if (!**outcome) {
        set_status("Ordre inchangé : aucun autre élément ne le recouvre dans ce sens.");
    } else {
        set_status(layer_move_message(move));
    }
}

// Whether the selection can turn, and its angle.
AppState::Rotation AppState::selection_rotation() const {
    if (const ObjectSelection* group = current_object_selection()) {
        const pdf::ElementRef& first = group->elements.front();
        if (first.kind == pdf::ElementRefKind::Annotation) {
            auto listed = annotations::annotations(doc, group->page);
            if (!listed) return {};
            for (const pdf::AnnotationInfo& a : *listed) {
                if (a.index == first.index) return {true, a.rotation};
            }
            return {true, 0};
        }
        const auto angle = objects::object_angle(doc, group->page, first.index);
        return {true, angle ? *angle : 0.0f};
    }
    if (const SelectedImage* image = current_image()) {
        const auto angle = objects::image_angle(doc, image->page, image->object);
        if (!angle) return {};
        return {true, *angle};
    }
    if (const auto annotation = selected_annotation()) {
        return {!annotation->form && annotation->editable, annotation->rotation};
    }
    if (const pdf::TextBlock* block = current_text_block(); block && !block->object_indices.empty()) {
        const auto angle = objects::object_angle(doc, block->page, block->object_indices.front());
        return {true, angle ? *angle : 0.0f};
    }
    return {};
}

// Puts the elements through the matrix as one undo step and selects them; the caller words
// the outcome and drops the page textures.
pdf::Status AppState::transform_selected(std::uint64_t page, const std::vector<pdf::ElementRef>& elements,
                                         const Affine& matrix, float angle) {
    auto transformed = objects::transform_elements(doc, page, elements, matrix, angle);
    if (!transformed) return pdf::fail(transformed.error());
    select_objects(page, std::move(*transformed));
    return {};
}

// The rotation row of the properties panel, drawn by the caller's `row` (app::rotation_buttons)
// with the selection's angle, the typed text and its editing flag; it returns the absolute angle
// asked for, if any. Nothing is drawn when the selection cannot turn.
void AppState::rotation_controls(const RotationRow& row) {
    const Rotation now = selection_rotation();
    if (!now.can_rotate) return;
    const std::optional<float> requested = row(rotation_entry.text, rotation_entry.editing, now.angle);
    if (requested) rotate_selection_to(*requested);
}

// Turns the selection to the absolute angle `requested` (degrees): the image, else the
// annotation, else the group or the text block's objects about the centre of their bounds.
void AppState::rotate_selection_to(float requested) {
    rotation_entry.editing = false;
    const Rotation now = selection_rotation();
    if (!now.can_rotate) return;
    const float delta = fold_angle(requested - now.angle);
    if (std::abs(delta) < 0.001f) return;
    pdf::Status turned;
    if (const SelectedImage* image = current_image()) {
        const SelectedImage before = *image;
        auto box = objects::rotate_image(doc, before.page, before.object, requested);
        if (box) {
            work.selected_image = SelectedImage{*box, before.page, before.object, doc.generation()};
        } else {
            turned = pdf::fail(box.error());
        }
    } else if (const auto annotation = selected_annotation(); annotation && !current_object_selection()) {
        turned = objects::rotate_annotation(doc, view.selected_annotation->page, annotation->index, requested);
    } else if (const ObjectSelection* group = current_object_selection()) {
        const ObjectSelection selection = *group;
        const pdf::Rect& b = selection.bounds;
        turned = transform_selected(selection.page, selection.elements,
                                    rotation_about(delta, (b.left + b.right) / 2, (b.bottom + b.top) / 2), delta);
    } else if (const pdf::TextBlock* block = current_text_block()) {
        const pdf::TextBlock copy = *block;
        const pdf::Rect& b = copy.bounds;
        turned = transform_selected(copy.page, object_refs(copy.object_indices),
                                    rotation_about(delta, (b.left + b.right) / 2, (b.bottom + b.top) / 2), delta);
    } else {
        return;
    }
    view.page_textures.clear();
    if (!turned) {
        show_error("Rotation impossible : " + turned.error().message());
        return;
    }
    set_status_string(fmt::format("Rotation : {:.0f}°.", requested));
}

// Copy and cut of the selected elements to the element clipboard.
void AppState::copy_elements(Frame& frame, bool cut) {
    const CollectedSelection collected = collect_selection();
    if (collected.elements.empty()) {
        set_status("Rien à copier : sélectionnez d'abord un élément.");
        return;
    }
    const std::vector<pdf::ElementRef> refs = refs_of(collected.elements);
    auto copied = objects::copy_elements(doc, collected.page, refs);
    if (copied && cut) {
        // The new clipboard is kept only when the elements could be taken out.
        if (auto deleted = objects::delete_elements(doc, collected.page, refs); !deleted) copied = pdf::fail(deleted.error());
    }
    if (!copied) {
        show_error("Copie impossible : " + copied.error().message());
        return;
    }
    clipboards.element_clipboard = std::move(copied->first);
    clipboards.clipboard_count = copied->second;
    frame.window.clipboard_text = std::string(pdf::kCopiedElementsMarker);
    if (cut) {
        view.selected_annotation.reset();
        work.selected_image.reset();
        work.selected_text_block.reset();
        work.object_selection.reset();
        view.page_textures.clear();
    }
    set_status_string(fmt::format("{} élément(s) {}.", clipboards.clipboard_count, cut ? "coupé(s)" : "copié(s)"));
}

// Pastes the element clipboard, centred on `anchor` unless in place.
void AppState::paste_elements(bool in_place, std::optional<PagePoint> anchor) {
    if (!clipboards.element_clipboard) return;
    const PastePlacement placement =
        paste_placement(clipboards.element_clipboard->bounds, anchor, doc.page_count(), view.current_page, in_place);
    auto pasted = objects::paste_elements(doc, *clipboards.element_clipboard, placement.page, placement.dx, placement.dy);
    if (!pasted) {
        show_error("Coller impossible : " + pasted.error().message());
        return;
    }
    view.page_textures.clear();
    select_objects(placement.page, std::move(*pasted));
    set_status_string(fmt::format("{} élément(s) collé(s).", clipboards.clipboard_count));
}

}  // namespace app
