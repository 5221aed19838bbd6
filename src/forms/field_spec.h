#pragma once
// The description of a form field to create, as the new-field dialog prepares it for the Champ tool.

#include <string>
#include <vector>

#include <cstdint>

namespace pdf {

// The kinds of field the program creates; the numbers are the order of the dialog's list.
enum class FieldKind : std::uint8_t { Text = 0, CheckBox = 1, ComboBox = 2, ListBox = 3 };

struct FieldSpec {
    std::string name;            // surrounding white space is ignored
    std::string value;           // text; "true" or "false" for a check box; the chosen option
    std::vector<std::string> options;  // combo and list boxes, in display order
    float font_size = 10;        // points, requested; the box may force a smaller one
    bool required = false;
    FieldKind kind = FieldKind::Text;
};

}  // namespace pdf
