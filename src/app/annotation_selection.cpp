// Selecting annotations. The selection names its page as well as the annotation's index there, and
// is resolved again from that page's listing on every use: no generation is kept, an index that
// vanished simply resolves to nothing.
#include "app/app_state.h"

#include <fmt/format.h>

#include "annotations/listing.h"

namespace app {

// The selected annotation's record as its page lists it now; none when none is selected, the
// listing fails or the page no longer has that index.
std::optional<pdf::AnnotationInfo> AppState::selected_annotation() const {
    if (!view.selected_annotation) return std::nullopt;
    auto listed = annotations::annotations(doc, view.selected_annotation->page);
    if (!listed) return std::nullopt;
    for (pdf::AnnotationInfo& record : *listed) {
        if (record.index == view.selected_annotation->index) return std::move(record);
    }
    return std::nullopt;
}

// Selects an annotation listed on `page`, which becomes the current page: the other
// selections go, the properties take its values and the status line names it with its page.
void AppState::select_annotation(std::uint64_t page, const pdf::AnnotationInfo& record) {
    work.object_selection.reset();
    work.selected_image.reset();
    work.selected_text_block.reset();
    view.selected_annotation = AnnotationRef{page, record.index};
    view.current_page = page;
    load_annotation_properties(page, record);
    set_status_string(fmt::format("{} sélectionné(e) - page {}", pdf::annotation_kind_label(record.kind), page + 1));
}

// Reads `record` (listed on `page`) into the properties the panel edits: contents, colour,
// width, opacity and a text box's settings.
void AppState::load_annotation_properties(std::uint64_t page, const pdf::AnnotationInfo& record) {
    view.properties_edit = record.contents;
    view.annotation_colour = record.color;
    editing.annotation_properties.border_width = record.width;
    editing.annotation_properties.opacity = record.opacity;
    view.text_box_style.reset();
    if (record.text_box) {
        view.text_box_style = TextBoxStyle{record.text_box->font_size, record.text_box->alignment, record.text_box->fill};
    }
    work.properties_source = PropertiesSource{page, record.index, doc.generation()};
}

// Selects the last annotation of `page`; nothing when it has none or cannot be listed.
void AppState::select_last_annotation(std::uint64_t page) {
    auto listed = annotations::annotations(doc, page);
    if (!listed || listed->empty()) return;
    select_annotation(page, listed->back());
}

// Clears the selected annotation, the selected image, the text block and the object selection.
void AppState::clear_element_selection() {
    view.selected_annotation.reset();
    work.selected_image.reset();
    work.selected_text_block.reset();
    work.object_selection.reset();
}

}  // namespace app
