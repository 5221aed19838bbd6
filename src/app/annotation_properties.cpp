// The properties panel's edits of the selected annotation. A slider drag or a burst of typing
// applies one update per frame; consecutive updates of one annotation fold into one undo step, and
// any other change of the document in between starts a new one.
#include "objects/annotation_moves.h"
#include "app/app_state.h"
#include "annotations/annotation_edits.h"
#include "forms/form_operations.h"

namespace app {

namespace {

constexpr std::string_view kMergeKind = "annotation";

}  // namespace

// Reloads the properties of the selected annotation `record` unless they were read from it at
// the document's generation (the panel's own updates keep them).
void AppState::refresh_annotation_properties(const pdf::AnnotationInfo& record) {
    if (!view.selected_annotation) return;
    const PropertiesSource current{view.selected_annotation->page, record.index, doc.generation()};
    if (work.properties_source != current) load_annotation_properties(current.page, record);
}

// Applies the changed properties to the selected annotation as one update. Consecutive
// updates of one annotation with nothing else in between merge into one undo step. A failure
// opens the Erreur dialog; either way its page is drawn again.
void AppState::update_selected_annotation(const AnnotationChanges& changes) {
    if (!view.selected_annotation || !changes.any()) return;
    const AnnotationRef target = *view.selected_annotation;
    pdf::AnnotationUpdate update;
    update.page = target.page;
    update.index = target.index;
    if (changes.width) update.width = editing.annotation_properties.border_width;
    if (changes.opacity) update.opacity = editing.annotation_properties.opacity;
    if (changes.text && view.text_box_style) update.text = std::pair{view.text_box_style->font_size, view.text_box_style->align};
    if (changes.fill && view.text_box_style) update.fill = view.text_box_style->fill;
    if (changes.colour) update.color = view.annotation_colour;
    if (changes.contents) update.contents = view.properties_edit;

    const std::uint64_t generation_before = doc.generation();
    const std::size_t undo_before = doc.undo_stack().size();
    if (auto updated = objects::update_annotation(doc, std::move(update)); !updated) {
        show_error("Mise à jour impossible : " + updated.error().message());
    } else {
        const bool continues = work.last_merge && work.last_merge->kind == kMergeKind && work.last_merge->page == target.page &&
                               work.last_merge->element == target.index && work.last_merge->generation == generation_before &&
                               doc.undo_stack().size() == undo_before + 1;
        if (continues) doc.merge_last_undo_step();
        work.last_merge = UndoMergeKey{std::string(kMergeKind), target.page, target.index, doc.generation()};
        // The panel's values are what the annotation now holds.
        if (work.properties_source == PropertiesSource{target.page, target.index, generation_before}) {
            work.properties_source->generation = doc.generation();
        }
    }
    view.page_textures.clear();
}

// "Coché" of a check box or radio button: says "Formulaire mis à jour." only when the field
// changed.
void AppState::set_selected_field_checked(bool checked) {
    if (!view.selected_annotation) return;
    const AnnotationRef target = *view.selected_annotation;
    auto changed = forms::set_field_value(doc, target.page, target.index, checked ? "true" : "false");
    if (!changed) {
        show_error("Formulaire : " + changed.error().message());
        return;
    }
    if (!*changed) {
        set_status("Formulaire inchangé.");
        return;
    }
    view.page_textures.clear();
    set_status("Formulaire mis à jour.");
}

}  // namespace app
