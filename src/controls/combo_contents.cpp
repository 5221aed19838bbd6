/*
 * Lets a focused numeric field step with the arrow keys before the toolkit's drag widget is drawn,
 * and draws the rows of an open combo. Small builders turn enumerations, fixed texts or given
 * lists into label and value pairs. The contents functions pass these to one row-drawing template,
 * which writes the clicked entry's value into the caller's variable. The font list draws its own
 * rows because it reports a choice instead of editing a current value.
 */
#include "controls/combo_contents.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <imgui.h>
#include <imgui_internal.h>

#include "controls/finite_drag.h"
#include "view/input_queries.h"
#include "platform/input.h"

namespace app {

namespace {

// The steps of Arrow Up and Arrow Down for the widget about to be drawn as `id`, when it has the
// keyboard focus; 0 otherwise (and the keys stay in the input).
double focused_steps(platform::FrameInput& input, const char* id) {
    // The hash depends on the ID stack, so this must run in the same ID scope as the widget drawn
    // next, or the two will not match.
    const ImGuiID widget = ImGui::GetID(id);
    ImGuiContext& g = *ImGui::GetCurrentContext();
    if (g.ActiveId != widget && ImGui::GetFocusID() != widget) return 0;
    const double delta = input_take_up_down_steps(input);
    // The text typed so far would overwrite the stepped value: it is read again from the value.
    if (delta != 0 && g.InputTextState.ID == widget) g.InputTextState.ID = 0;
    return delta;
}

// The step is applied before the widget is drawn, so the new value shows in the same frame. `T`
// must be the type that `type` names, as DragScalar reads and writes through untyped pointers.
template <typename T>
bool integer_field(platform::FrameInput& input, const char* id, T& value, T min, T max, ImGuiDataType type,
                   const char* format) {
    bool changed = false;
    if (const double delta = focused_steps(input, id); delta != 0) {
        // Clamping happens in double, where a result below zero still exists: 1 with `delta` -3
        // and `min` 0 gives -2, then 0, where unsigned arithmetic would wrap.
        const T stepped = T(stepped_value(double(value), delta, double(min), double(max)));
        changed = stepped != value;
        value = stepped;
    }
    changed |= ImGui::DragScalar(id, type, &value, 1.0f, &min, &max, format, ImGuiSliderFlags_AlwaysClamp);
    value = std::clamp(value, min, max);
    return changed;
}

template <typename T>
void entries_combo(T& current, const std::vector<ComboEntry<T>>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // All rows share the label "##entry", so the index is what gives each its own ID, even
        // when two entries have the same text.
        ImGui::PushID(static_cast<int>(i));
        // The label is the entry's own text: "##" or "%" in it is shown as it is.
        const ComboEntry<T>& entry = entries[i];
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // The hidden label has no width of its own, so the row gets the size of the text drawn
        // over it.
        if (ImGui::Selectable("##entry", current == entry.value, 0, ImGui::CalcTextSize(entry.label.c_str()))) {
            current = entry.value;
        }
        ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), entry.label.c_str());
        ImGui::PopID();
    }
}

template <typename T>
std::vector<ComboEntry<std::string>> text_entries(const T& texts) {
    std::vector<ComboEntry<std::string>> out;
    for (const auto& text : texts) out.push_back({std::string(text), std::string(text)});
    return out;
}

// The label passed to the toolkit is the same for all fonts, so the caller must push a distinct ID
// around each call.
bool font_entry(const std::string& label, bool selected) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::Selectable("##font", selected, 0, ImGui::CalcTextSize(label.c_str()));
    ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), label.c_str());
    return clicked;
}

void weak_label(const char* text) { ImGui::TextDisabled("%s", text); }

}  // namespace

// Adds first and limits afterwards: 3 with `delta` -5 and `min` 0 gives -2, so 0.
double stepped_value(double value, double delta, double min, double max) {
    const double stepped = value + delta;
    if (!(stepped >= min)) return min;  // NaN too
    return std::min(stepped, max);
}

// The float steps by whole units and keeps its fraction: 12.5 with `delta` 2 becomes 14.5. As the
// step is stored first, a typed value that is not finite falls back to the stepped one.
bool number_field_mm(platform::FrameInput& input, const char* id, float& value, float min, float max) {
    bool changed = false;
    if (const double delta = focused_steps(input, id); delta != 0) {
        const float stepped = float(stepped_value(value, delta, min, max));
        changed = stepped != value;
        value = stepped;
    }
    changed |= drag_float_finite(id, value, 1.0f, min, max, "%.1f mm");
    return changed;
}

bool number_field_count(platform::FrameInput& input, const char* id, std::uint64_t& value, std::uint64_t min,
                        std::uint64_t max) {
    return integer_field(input, id, value, min, max, ImGuiDataType_U64, "%llu");
}

bool number_field_percent(platform::FrameInput& input, const char* id, std::uint32_t& value, std::uint32_t min,
                          std::uint32_t max) {
    return integer_field(input, id, value, min, max, ImGuiDataType_U32, "%u %%");
}

std::vector<ComboEntry<std::string>> ocr_language_entries(const std::vector<std::string>& installed) {
    std::vector<std::string> kept;
    // Only the exact code "osd" is dropped and the order stays: eng, osd, fra becomes eng, fra.
    std::copy_if(installed.begin(), installed.end(), std::back_inserter(kept),
                 [](const std::string& code) { return code != "osd"; });
    return text_entries(kept);
}

std::vector<ComboEntry<printing::DuplexMode>> duplex_entries() {
    using printing::DuplexMode;
    return {{"Désactivé", DuplexMode::Off}, {"Bord long", DuplexMode::LongEdge}, {"Bord court", DuplexMode::ShortEdge}};
}

std::vector<ComboEntry<std::string>> stamp_text_entries() {
    constexpr const char* kTexts[] = {"APPROUVÉ", "REFUSÉ", "BROUILLON", "CONFIDENTIEL",
                                      "PAYÉ",     "RÉVISÉ", "ANNULÉ",    "PRIORITAIRE"};
    return text_entries(kTexts);
}

float field_width(std::string_view widest_text) {
    // A string_view need not end in a zero byte, so the end is passed explicitly.
    const float text = ImGui::CalcTextSize(widest_text.data(), widest_text.data() + widest_text.size()).x;
    // Rounded up so that a fraction cannot cut the text: 41 plus twice 4.25 is 49.5, so 50.
    return std::ceil(text + ImGui::GetStyle().FramePadding.x * 2);
}

float combo_width(const std::vector<std::string_view>& texts) {
    std::string_view widest;
    float widest_width = 0;
    for (std::string_view text : texts) {
        const float width = ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
        // Widths are compared as drawn in the current font, since a text with more letters can be
        // narrower.
        if (width > widest_width) {
            widest_width = width;
            widest = text;
        }
    }
    // The arrow button is a square as high as the frame.
    return field_width(widest) + ImGui::GetFrameHeight();
}

std::vector<ComboEntry<pdf::FieldKind>> field_kind_entries() {
    using pdf::FieldKind;
    // The first entry is also what field_kind_label falls back to.
    return {{"Zone de texte", FieldKind::Text},
            {"Case à cocher", FieldKind::CheckBox},
            {"Liste déroulante", FieldKind::ComboBox},
            {"Liste à sélection", FieldKind::ListBox}};
}

std::string_view field_kind_label(pdf::FieldKind kind) {
    // Static because the returned view points into these labels; a local list would leave it
    // dangling.
    static const std::vector<ComboEntry<pdf::FieldKind>> entries = field_kind_entries();
    for (const auto& entry : entries) {
        if (entry.value == kind) return entry.label;
    }
    return entries.front().label;
}

std::vector<ComboEntry<OpenFit>> open_fit_entries() {
    return {{"Pleine largeur", OpenFit::Width}, {"Page entière", OpenFit::Page}, {"100 %", OpenFit::Actual}};
}

std::vector<ComboEntry<std::string>> printer_entries(const std::vector<printing::PrinterInfo>& printers) {
    std::vector<ComboEntry<std::string>> out;
    for (const printing::PrinterInfo& printer : printers) {
        // The suffix goes into the label only; the value stays the bare name, which is what a
        // click stores and what the selection is compared with.
        out.push_back({printer.is_default ? printer.name + " (par défaut)" : printer.name, printer.name});
    }
    return out;
}

std::vector<ComboEntry<printing::PaperSize>> paper_entries() {
    using printing::PaperSize;
    return {{"A4", PaperSize::A4}, {"A3", PaperSize::A3}, {"A5", PaperSize::A5}, {"Lettre", PaperSize::Letter}};
}

std::vector<ComboEntry<printing::PageOrientation>> orientation_entries() {
    using printing::PageOrientation;
    return {{"Orientation auto", PageOrientation::Auto},
            {"Portrait", PageOrientation::Portrait},
            {"Paysage", PageOrientation::Landscape}};
}

void combo_ocr_languages(std::string& language, const std::vector<std::string>& installed) {
    entries_combo(language, ocr_language_entries(installed));
}
void combo_duplex(printing::DuplexMode& duplex) { entries_combo(duplex, duplex_entries()); }
void combo_stamp_texts(std::string& text) { entries_combo(text, stamp_text_entries()); }
void combo_field_kinds(pdf::FieldKind& kind) { entries_combo(kind, field_kind_entries()); }
void combo_open_fit(OpenFit& fit) { entries_combo(fit, open_fit_entries()); }
void combo_printers(std::string& printer, const std::vector<printing::PrinterInfo>& printers) {
    entries_combo(printer, printer_entries(printers));
}
void combo_paper(printing::PaperSize& paper) { entries_combo(paper, paper_entries()); }
void combo_orientation(printing::PageOrientation& orientation) { entries_combo(orientation, orientation_entries()); }
void combo_field_options(std::string& value, const std::vector<std::string>& options) {
    entries_combo(value, text_entries(options));
}

void combo_font(FontChoice& choice, std::uint32_t current_font_index, std::vector<std::string> document_families,
                const std::vector<std::string>& system_families) {
    ImGui::PushID("helvetica");
    // `choice` is written on a click only, so a caller that passes it empty can tell that nothing
    // was chosen.
    if (font_entry("Helvetica", current_font_index == 0)) choice = HelveticaChoice{};
    ImGui::PopID();
    // The list is a copy, so the caller's order survives. Sorting must come first, as unique
    // removes adjacent repeats only: B, A, B becomes A, B, B, then A, B.
    std::sort(document_families.begin(), document_families.end());
    document_families.erase(std::unique(document_families.begin(), document_families.end()), document_families.end());
    const auto section = [&choice](const char* title, const std::vector<std::string>& families, const char* id) {
        ImGui::Separator();
        weak_label(title);
        ImGui::PushID(id);
        for (std::size_t i = 0; i < families.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            if (font_entry(families[i], false)) choice = families[i];
            ImGui::PopID();
        }
        ImGui::PopID();
    };
    if (!document_families.empty()) section("Dans le document", document_families, "document");
    section("Sur cet ordinateur", system_families, "system");
}

}  // namespace app
