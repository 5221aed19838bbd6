#include "app/page_context_facts.h"

namespace app {

ContextFacts context_facts(std::uint64_t page, const AppState& state) {
    const std::uint64_t generation = state.doc.generation();
    ContextFacts facts;
    facts.text_selection = state.view.text_selection && state.view.text_selection->page == page;
    // What copy and cut would take, current parts only (a stale group names other objects).
    const CollectedSelection collected = state.collect_selection();
    facts.elements = !collected.elements.empty() && collected.page == page;
    facts.clipboard = state.clipboards.element_clipboard.has_value();
    facts.image = state.work.selected_image && state.work.selected_image->page == page &&
                  state.work.selected_image->generation == generation;
    facts.text_block = state.work.selected_text_block && state.work.selected_text_block->page == page;
    facts.objects = state.work.object_selection && state.work.object_selection->page == page &&
                    state.work.object_selection->generation == generation;
    // The selected annotation is held with its own page: an index never names an annotation of
    // another page.
    facts.annotation = state.view.selected_annotation && state.view.selected_annotation->page == page;
    return facts;
}

}  // namespace app
