#pragma once
// The description of a form field to create.

#include <string>
#include <vector>

#include <cstdint>

namespace pdf {

enum class FieldKind : std::uint8_t { Text, Checkbox, ComboBox, ListBox };

struct FieldSpec {
    std::string name;
    std::string default_value;
    std::vector<std::string> options;
    float font_size = 12;
    FieldKind kind = FieldKind::Text;
    bool required = false;
};

}  // namespace pdf
