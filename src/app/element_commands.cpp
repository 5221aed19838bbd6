// The commands on selected page elements: delete, restack, rotation state, copy and paste. Each
// acts on what the selection holds in the active document now (stale parts are ignored) and words
// its outcome in the status line or the Erreur dialog.
//
// The page-object operations these commands hand over to (deleting, restacking, copying, pasting
// and transforming page objects) come with the page-object editing; until then the commands act on
// annotations only and say so where the selection holds nothing they can act on.
#include "app/app_state.h"

#include <algorithm>

#include <fmt/format.h>

#include "annotations/annotation_types.h"
#include "app/element_placement.h"

namespace app {

bool AppState::can_delete_selection() const {
    // A graphic object is always selected as a group of one, so groups count like the rest once
    // page objects can be deleted; until then only an annotation can be.
    if (current_object_selection() || current_image() || selected_text_block) return false;
    return view.selected_annotation.has_value();
}

bool AppState::has_element_selection() const {
    return current_object_selection() || current_image() || current_text_block() || view.selected_annotation;
}

void AppState::delete_selection() {
    // The first part of the selection that applies is acted on; the page-object parts wait for
    // the page-object operations.
    if (current_object_selection() || current_image() || selected_text_block) return;
    if (!view.selected_annotation) return;
    const AnnotationRef selected = *view.selected_annotation;
    if (auto deleted = doc.delete_annotation(selected.page, selected.index); !deleted) {
        show_error("Suppression impossible : " + deleted.error().message());
        return;
    }
    view.selected_annotation.reset();
    view.page_textures.clear();
    set_status("Annotation supprimée.");
}

void AppState::change_layer(pdf::LayerMove move) {
    (void)move;
    const ObjectSelection* group = current_object_selection();
    const bool page_objects = (group && std::any_of(group->elements.begin(), group->elements.end(),
                                                    [](const pdf::ElementRef& e) {
                                                        return e.kind == pdf::ElementRefKind::PageObject;
                                                    })) ||
                              current_image() || current_text_block();
    view.page_textures.clear();
    if (page_objects) return;  // restacking page objects comes with the page-object operations
    set_status(selected_annotation() ? "Les annotations sont toujours au-dessus du contenu de la page."
                                                  : "Sélectionnez d'abord un bloc de texte, une image ou un objet.");
}

AppState::Rotation AppState::selection_rotation() const {
    if (const ObjectSelection* group = current_object_selection()) {
        const pdf::ElementRef& first = group->elements.front();
        if (first.kind == pdf::ElementRefKind::Annotation) {
            auto listed = doc.annotations(group->page);
            if (!listed) return {};
            for (const pdf::AnnotationInfo& a : *listed) {
                if (a.index == first.index) return {true, a.rotation};
            }
            return {true, 0};
        }
        const auto angle = doc.object_angle(group->page, first.index);
        return {true, angle ? *angle : 0.0f};
    }
    if (const SelectedImage* image = current_image()) {
        const auto angle = doc.image_angle(image->page, image->object);
        if (!angle) return {};
        return {true, *angle};
    }
    if (const auto annotation = selected_annotation()) {
        return {!annotation->form && annotation->editable, annotation->rotation};
    }
    return {};
}

void AppState::copy_elements(Frame& frame, bool cut) {
    (void)frame;
    (void)cut;
    if (collect_selection().elements.empty()) {
        set_status("Rien à copier : sélectionnez d'abord un élément.");
        return;
    }
    // Copying page elements into the element clipboard comes with the page-object operations.
}

void AppState::paste_elements(bool in_place, std::optional<PagePoint> anchor) {
    if (!element_clipboard) return;
    const PastePlacement placement =
        paste_placement(element_clipboard->bounds, anchor, doc.page_count(), view.current_page, in_place);
    (void)placement;
    // Inserting the copied elements comes with the page-object operations.
}

}  // namespace app
