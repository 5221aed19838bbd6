#pragma once
// The small form widgets the dialogs, the preferences and the format bar share: three numeric
// fields (millimetres, whole counts, percentages) that also step with Arrow Up and Arrow Down
// while focused, and what each combo box offers when it is open. A combo box itself (its id, the
// text shown while closed, its width) belongs to whoever places it; the contents functions run
// between its ImGui::BeginCombo and ImGui::EndCombo, and only change the value they are given.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "view/settings.h"
#include "forms/field_spec.h"
#include "services/jobs.h"
#include "services/print_settings.h"

namespace platform {
class FrameInput;
}

namespace app {

// Each numeric field is the toolkit's drag value on `value` within [min, max] (min ≤ max), one unit
// per point dragged, with its suffix; while it has the keyboard focus, this frame's presses of
// Arrow Up and Arrow Down (without Ctrl) are taken out of `input` and step the value by one,
// clamped. True when the value changed.
bool number_field_mm(platform::FrameInput& input, const char* id, float& value, float min, float max);
bool number_field_count(platform::FrameInput& input, const char* id, std::uint64_t& value, std::uint64_t min,
                        std::uint64_t max);
bool number_field_percent(platform::FrameInput& input, const char* id, std::uint32_t& value, std::uint32_t min,
                          std::uint32_t max);

// `value` after `delta` steps within [min, max], computed in double precision and converted back
// saturating at the range (so no step wraps around an integer's limits).
double stepped_value(double value, double delta, double min, double max);

// One entry of a combo: its label and value.
template <typename T>
struct ComboEntry {
    std::string label;
    T value;
};

// The width a combo box or a field needs to show `texts` whole: the widest text, the frame's
// padding on both sides and, for a combo, its arrow button. A box in a table column that fits its
// content would otherwise be as narrow as the column made room for.
float combo_width(const std::vector<std::string_view>& texts);
float field_width(std::string_view widest_text);
template <typename T>
float combo_width(const std::vector<ComboEntry<T>>& entries) {
    std::vector<std::string_view> texts;
    for (const ComboEntry<T>& entry : entries) texts.emplace_back(entry.label);
    return combo_width(texts);
}

// The entries of the combos with a fixed or given list, in the order shown.
std::vector<ComboEntry<std::string>> ocr_language_entries(const std::vector<std::string>& installed);
std::vector<ComboEntry<printing::DuplexMode>> duplex_entries();
std::vector<ComboEntry<std::string>> stamp_text_entries();
std::vector<ComboEntry<pdf::FieldKind>> field_kind_entries();
// The label of a field kind: "Zone de texte", "Case à cocher", "Liste déroulante", "Liste à sélection".
std::string_view field_kind_label(pdf::FieldKind kind);
std::vector<ComboEntry<OpenFit>> open_fit_entries();
std::vector<ComboEntry<std::string>> printer_entries(const std::vector<printing::PrinterInfo>& printers);
std::vector<ComboEntry<printing::PaperSize>> paper_entries();
std::vector<ComboEntry<printing::PageOrientation>> orientation_entries();

// The contents of each combo: one selectable label per entry, shown selected when it holds the
// current value; a click sets the value.
void combo_ocr_languages(std::string& language, const std::vector<std::string>& installed);
void combo_duplex(printing::DuplexMode& duplex);
void combo_stamp_texts(std::string& text);
void combo_field_kinds(pdf::FieldKind& kind);
void combo_open_fit(OpenFit& fit);
void combo_printers(std::string& printer, const std::vector<printing::PrinterInfo>& printers);
void combo_paper(printing::PaperSize& paper);
void combo_orientation(printing::PageOrientation& orientation);
void combo_field_options(std::string& value, const std::vector<std::string>& options);

// The format bar's font choice: nothing chosen, the standard Helvetica family, or a family name.
struct HelveticaChoice {
    bool operator==(const HelveticaChoice&) const = default;
};
using FontChoice = std::variant<std::monostate, HelveticaChoice, std::string>;

// "Helvetica" (selected when the style's font index is 0), then under "Dans le document" the
// document's families (sorted, once each; the section only when there is one), then under "Sur
// cet ordinateur" the system families in their order.
void combo_font(FontChoice& choice, std::uint32_t current_font_index, std::vector<std::string> document_families,
                const std::vector<std::string>& system_families);

}  // namespace app
