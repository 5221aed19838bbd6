#pragma once
// The list of keyboard shortcuts the Raccourcis dialog shows. Documentation only: the keys are
// bound by the shortcut reader (shortcuts.h) and the input queries (input_queries.h).

#include <string>
#include <vector>

namespace app {

struct ShortcutHelpRow {
    std::string keys;    // French key names; several shortcuts separated by " / "
    std::string action;  // several actions separated the same way, in the order of the keys
};

// Built afresh at every call; the tool rows take their letters and labels from the tool table.
std::vector<ShortcutHelpRow> shortcut_help_rows();

// Draws one table row per entry, keys in the first column and the action in the second, inside a
// two-column table the caller has opened (the dialog owns the table and its "Touches" and
// "Action" headers).
void draw_shortcut_help_rows(const std::vector<ShortcutHelpRow>& rows);

}  // namespace app
