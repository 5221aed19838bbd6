#pragma once
// The lists of the window's combo boxes: each draws its entries inside an open combo, shows the
// current value selected and changes it when an entry is chosen. True when the value changed.

#include <string>
#include <string_view>
#include <vector>

#include "forms/field_spec.h"

namespace app {

// The label of a field kind: "Zone de texte", "Case à cocher", "Liste déroulante", "Liste à sélection".
std::string_view field_kind_label(pdf::FieldKind kind);

// The four kinds of new field, in that order.
bool combo_field_kinds(pdf::FieldKind& kind);

// The options of the field being filled, in order; choosing one makes it the value.
bool combo_field_options(const std::vector<std::string>& options, std::string& value);

}  // namespace app
