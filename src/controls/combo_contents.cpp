#include "controls/combo_contents.h"

#include <imgui.h>

#include <array>

namespace app {

namespace {

constexpr std::array<pdf::FieldKind, 4> kFieldKinds = {pdf::FieldKind::Text, pdf::FieldKind::CheckBox,
                                                       pdf::FieldKind::ComboBox, pdf::FieldKind::ListBox};

}  // namespace

std::string_view field_kind_label(pdf::FieldKind kind) {
    switch (kind) {
        case pdf::FieldKind::Text: return "Zone de texte";
        case pdf::FieldKind::CheckBox: return "Case à cocher";
        case pdf::FieldKind::ComboBox: return "Liste déroulante";
        case pdf::FieldKind::ListBox: return "Liste à sélection";
    }
    return "Zone de texte";
}

bool combo_field_kinds(pdf::FieldKind& kind) {
    bool changed = false;
    for (pdf::FieldKind entry : kFieldKinds) {
        const std::string label(field_kind_label(entry));
        if (ImGui::Selectable(label.c_str(), entry == kind) && entry != kind) {
            kind = entry;
            changed = true;
        }
    }
    return changed;
}

bool combo_field_options(const std::vector<std::string>& options, std::string& value) {
    bool changed = false;
    for (std::size_t i = 0; i < options.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(options[i].c_str(), options[i] == value) && options[i] != value) {
            value = options[i];
            changed = true;
        }
        ImGui::PopID();
    }
    return changed;
}

}  // namespace app
