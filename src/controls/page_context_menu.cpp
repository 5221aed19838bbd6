#include "controls/page_context_menu.h"

#include <imgui.h>

#include "app/app_state.h"
#include "controls/icon_buttons.h"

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

bool group_shown(ContextGroup group, const ContextFacts& facts) {
    switch (group) {
        case ContextGroup::TextSelection: return facts.text_selection;
        case ContextGroup::Elements: return facts.elements;
        case ContextGroup::Clipboard: return facts.clipboard;
        case ContextGroup::Image: return facts.image;
        case ContextGroup::TextBlock: return facts.text_block;
        case ContextGroup::Order: return facts.image || facts.text_block || facts.objects;
        case ContextGroup::Annotation: return facts.annotation;
        case ContextGroup::View:
        case ContextGroup::Page: return true;
    }
    return false;
}

std::vector<ContextRow> context_rows(const ContextFacts& facts, bool (*known)(CommandId)) {
    std::vector<ContextRow> rows;
    for (const ContextEntry& entry : kPageContextEntries) {
        if (!group_shown(entry.group, facts) || !known(entry.command)) continue;
        if (!rows.empty() && rows.back().entry->group != entry.group) rows.back().separator_after = true;
        rows.push_back({&entry, false});
    }
    // Every group but the page group (always last) is closed by a separator.
    if (!rows.empty() && rows.back().entry->group != ContextGroup::Page) rows.back().separator_after = true;
    return rows;
}

void page_context_menu(std::uint64_t page, AppState& state, float pixels_per_point,
                       std::optional<ContextChoice>& chosen) {
    for (const ContextRow& row : context_rows(context_facts(page, state), &AppState::knows_context_command)) {
        // The selectable closes the menu when chosen; the other entries are still drawn.
        if (menu_item_button(state.icons, state.config.dark_theme, pixels_per_point, row.entry->icon, row.entry->label,
                             "")) {
            chosen = ContextChoice{page, row.entry->command};
        }
        if (row.separator_after) ImGui::Separator();
    }
}

}  // namespace app
