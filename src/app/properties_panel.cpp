// The properties panel composed from the state: the choice of its section, the facts and drafts a
// selection's section (controls/selection_properties.h) is given, and what it reported applied in
// the frame it was reported.
#include "app/properties_panel.h"

#include <vector>

#include "controls/selection_properties.h"
#include "objects/element_clipboard.h"

namespace app {

namespace {

// The opacity the row starts from. AppState::set_selection_opacity reads it (through its cache)
// and hands it to its row; the panel is drawn afterwards, so this row only takes the value.
std::optional<float> selection_opacity(AppState& state, std::uint64_t page, const std::vector<std::uint64_t>& objects) {
    if (objects.empty()) return std::nullopt;
    float value = 1.0f;
    state.set_selection_opacity(
        [&value](float& read) {
            value = read;
            return false;
        },
        page, objects);
    return value;
}

SelectionRows selection_rows(AppState& state, std::uint64_t page, const std::vector<std::uint64_t>& objects) {
    const AppState::Rotation rotation = state.selection_rotation();
    return {rotation.can_rotate ? std::optional<float>(rotation.angle) : std::nullopt, state.rotation_entry.text,
            state.rotation_entry.editing, selection_opacity(state, page, objects)};
}

// What a section of page objects reported, on the page objects `objects` of `page`; "Modifier le
// texte" last: the editor takes the block out of the selection.
void apply_selection(AppState& state, Frame& frame, std::uint64_t page, const std::vector<std::uint64_t>& objects,
                     const PropertiesOutcome& outcome) {
    if (outcome.rotate_to) state.rotate_selection_to(*outcome.rotate_to);
    if (outcome.opacity) {
        const float chosen = *outcome.opacity;
        state.set_selection_opacity(
            [chosen](float& value) {
                value = chosen;
                return true;
            },
            page, objects);
    }
    if (outcome.command) state.run_context_command(frame, page, *outcome.command);
    if (outcome.remove) state.delete_selection();
    if (outcome.layer) {
        state.editing.layer_move = *outcome.layer;
        state.change_layer(*outcome.layer);
    }
    if (outcome.edit_text) state.edit_selected_text_block();
}

void show_annotation(AppState& state, const pdf::AnnotationInfo& record) {
    // The annotation's own page: the current page may have moved on while it stays selected.
    const std::uint64_t page = state.view.selected_annotation->page;
    if (!record.form) state.refresh_annotation_properties(record);
    const AnnotationDrafts drafts{state.view.properties_edit, state.view.annotation_colour,
                                  state.editing.annotation_properties, state.view.text_box_style};
    const PropertiesOutcome outcome = annotation_section(page, record, drafts, state.config.dark_theme);
    // Every change of the frame as one update.
    state.update_selected_annotation(outcome.annotation);
    if (outcome.checked) state.set_selected_field_checked(*outcome.checked);
    if (outcome.fill_field) state.form_field_click(page, record);
    if (outcome.remove) state.delete_selection();
}

}  // namespace

PropertiesSection properties_section(const AppState& state) {
    const std::uint64_t generation = state.doc.generation();
    if (state.work.object_selection && state.work.object_selection->generation == generation) return PropertiesSection::Objects;
    if (state.work.selected_image && state.work.selected_image->generation == generation) return PropertiesSection::Image;
    if (state.selected_annotation()) return PropertiesSection::Annotation;
    if (state.work.selected_text_block && state.work.selected_text_block->generation == generation) {
        return PropertiesSection::TextBlock;
    }
    if (state.view.text_selection) return PropertiesSection::TextSelection;
    return PropertiesSection::Tool;
}

void properties_panel(AppState& state, Frame& frame, const PanelPalette& palette) {
    const PropertiesLook look{state.icons, state.config.dark_theme, frame.input.pixels_per_point, palette};
    switch (properties_section(state)) {
        case PropertiesSection::Objects: {
            const ObjectSelection& selection = *state.work.object_selection;
            const std::uint64_t page = selection.page;
            const std::vector<std::uint64_t> objects = pdf::selected_object_indices(selection.elements);
            const PropertiesOutcome outcome = objects_section(selection, selection_rows(state, page, objects), look);
            apply_selection(state, frame, page, objects, outcome);
            break;
        }
        case PropertiesSection::Image: {
            const SelectedImage& image = *state.work.selected_image;
            const std::uint64_t page = image.page;
            const std::vector<std::uint64_t> objects{image.object};
            const PropertiesOutcome outcome =
                image_section(image, selection_rows(state, page, objects), AppState::knows_context_command, look);
            apply_selection(state, frame, page, objects, outcome);
            break;
        }
        case PropertiesSection::Annotation:
            if (const auto record = state.selected_annotation()) show_annotation(state, *record);
            break;
        case PropertiesSection::TextBlock: {
            const pdf::TextBlock& block = *state.work.selected_text_block;
            const std::uint64_t page = block.page;
            // A copy: applying the outcome may change the document and re-stamp the block.
            const std::vector<std::uint64_t> objects = block.object_indices;
            const PropertiesOutcome outcome =
                text_block_section(block, selection_rows(state, page, objects), AppState::knows_context_command, look);
            apply_selection(state, frame, page, objects, outcome);
            break;
        }
        case PropertiesSection::TextSelection:
            if (text_selection_section(*state.view.text_selection, palette).copy_text) state.copy_selected_text(frame);
            break;
        case PropertiesSection::Tool: tool_section(state, palette); break;
    }
}

}  // namespace app
