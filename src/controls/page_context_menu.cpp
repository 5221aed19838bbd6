/*
 * Turns the facts about a clicked page into menu rows, then draws them and records the picked
 * command together with the page. `page_context_menu` rebuilds the rows on each call through
 * `context_rows`, which asks `group_shown` about each entry's group and `known` about its command.
 * `known` is called without a null test, so it must point to a function.
 */
#include "controls/page_context_menu.h"

#include <imgui.h>

#include "controls/icon_buttons.h"

namespace app {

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
    // Rows keep pointers into this constant table, which lives as long as the program, so they
    // stay valid after the function returns.
    for (const ContextEntry& entry : kPageContextEntries) {
        if (!group_shown(entry.group, facts) || !known(entry.command)) continue;
        // The separator is set on the previous row once a row of another group follows, so hidden
        // groups leave no doubled lines. With only `clipboard` set and all commands known,
        // separators follow rows 2 and 5 of 10.
        if (!rows.empty() && rows.back().entry->group != entry.group) rows.back().separator_after = true;
        rows.push_back({&entry, false});
    }
    // Every group but the page group (always last) is closed by a separator.
    if (!rows.empty() && rows.back().entry->group != ContextGroup::Page) rows.back().separator_after = true;
    return rows;
}

void page_context_menu(std::uint64_t page, const ContextFacts& facts, bool (*known)(CommandId), Icons& icons, bool dark,
                       float pixels_per_point, std::optional<ContextChoice>& chosen) {
    for (const ContextRow& row : context_rows(facts, known)) {
        // The selectable closes the menu when chosen; the other entries are still drawn.
        if (menu_item_button(icons, dark, pixels_per_point, row.entry->icon, row.entry->label, "")) {
            // Written only on a choice; otherwise `chosen` keeps what the caller had in it.
            chosen = ContextChoice{page, row.entry->command};
        }
        if (row.separator_after) ImGui::Separator();
    }
}

}  // namespace app
