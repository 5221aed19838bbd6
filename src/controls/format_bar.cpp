#include "controls/format_bar.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <set>
#include <variant>

#include "controls/colour_picker.h"
#include "controls/combo_contents.h"
#include "controls/finite_drag.h"
#include "view/style.h"
#include "controls/ui_fonts.h"
#include "pdf/system_fonts.h"

namespace app {

namespace {

// The installed families with a face that can be embedded again, looked up once (each answer is
// kept for the whole run): a family chosen in the list is never refused afterwards.
const std::vector<std::string>& writable_families() {
    static const std::vector<std::string> families = [] {
        std::vector<std::string> out;
        for (const std::string& family : pdf::system_font_families()) {
            if (!pdf::find_system_font(family).empty()) out.push_back(family);
        }
        return out;
    }();
    return families;
}

constexpr float kFontListWidth = 130.0f;
constexpr float kFontListHeight = 320.0f;
constexpr float kFontNameSize = 12.0f;
constexpr float kSizeFieldWidth = 64.0f;
constexpr float kSpacingFieldWidth = 96.0f;
constexpr ImU32 kRefusalColour = IM_COL32(200, 60, 40, 255);

struct AlignButton {
    const char* label;
    const char* hover;
    pdf::TextAlign align;
};
constexpr AlignButton kAlignButtons[] = {
    {"⇤", "Aligner à gauche", pdf::TextAlign::Left},
    {"↔", "Centrer", pdf::TextAlign::Centre},
    {"⇥", "Aligner à droite", pdf::TextAlign::Right},
    {"☰", "Justifier", pdf::TextAlign::Justified},
};

bool selectable_button(const char* label, bool selected, bool strong) {
    if (strong) push_ui_font(UiFont::Strong);
    const ImVec2 size = ImGui::CalcTextSize(label);
    const bool clicked = ImGui::Selectable(label, selected, 0, ImVec2(std::max(size.x, 12.0f), 0));
    if (strong) ImGui::PopFont();
    return clicked;
}

void vertical_separator() {
    ImGui::SameLine();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float h = ImGui::GetFrameHeight();
    ImGui::GetWindowDrawList()->AddLine(at, ImVec2(at.x, at.y + h), ImGui::GetColorU32(ImGuiCol_Separator));
    ImGui::Dummy(ImVec2(1, h));
    ImGui::SameLine();
}

void font_list(FormatTarget& target, const SystemFontFinder& find) {
    const std::string shown = shown_family(target);
    ImGui::SetNextItemWidth(kFontListWidth);
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(FLT_MAX, kFontListHeight));
    FontChoice choice;
    // The preview, the family in 12-point text over the combo's frame, goes into the bar's own
    // draw list, taken before the combo opens: once open, the current window is the list's, whose
    // draw list must not be touched from here.
    ImDrawList& bar = *ImGui::GetWindowDrawList();
    const ImVec2 frame_min = ImGui::GetCursorScreenPos();
    const bool open = ImGui::BeginCombo("##font-picker", "", ImGuiComboFlags_HeightLarge);
    {
        const ImGuiStyle& style = ImGui::GetStyle();
        const float arrow = ImGui::GetFrameHeight();
        const ImVec4 clip(frame_min.x, frame_min.y, frame_min.x + kFontListWidth - arrow,
                          frame_min.y + ImGui::GetFrameHeight());
        // The family name comes from a document: it is shown as text, never read as a format.
        bar.AddText(ImGui::GetFont(), kFontNameSize,
                    ImVec2(frame_min.x + style.FramePadding.x, frame_min.y + style.FramePadding.y),
                    ImGui::GetColorU32(ImGuiCol_Text), shown.c_str(), nullptr, 0.0f, &clip);
    }
    if (open) {
        std::vector<std::string> document_families;
        for (const pdf::FontEntry& e : target.fonts) {
            if (!e.system) document_families.push_back(e.family);
        }
        const auto current = displayed_style(target).font;
        combo_font(choice, current <= target.fonts.size() ? current : 0, std::move(document_families),
                   writable_families());
        ImGui::EndCombo();
    }
    if (std::holds_alternative<HelveticaChoice>(choice)) {
        choose_standard_font(target);
    } else if (const std::string* family = std::get_if<std::string>(&choice)) {
        choose_family(target, *family, find ? find : SystemFontFinder(pdf::find_system_font));
    } else if (target.refusal) {
        ImGui::SameLine();
        ImGui::PushStyleColor(ImGuiCol_Text, kRefusalColour);
        ImGui::BeginGroup();
        ImGui::TextUnformatted("⚠ ");
        ImGui::SameLine(0, 0);
        ImGui::TextUnformatted(target.refusal->c_str());
        ImGui::SameLine(0, 0);
        ImGui::TextUnformatted(" inutilisable");
        ImGui::EndGroup();
        ImGui::PopStyleColor();
        hover_text("Police introuvable, à contours non TrueType ou dont la licence interdit l'embarquement.");
    }
}

// A number field of the bar: a click (without dragging) enters it for typing, as a double click
// or Ctrl+click would; Entrée applies what was typed, Échap gives the value back. Dragging still
// changes the value. `focus` learns whether the field holds the keyboard and whether it left it.
bool typed_number(const char* id, float& value, float speed, float min, float max, const char* format,
                  FormatBarFocus& focus) {
    ImGuiIO& io = ImGui::GetIO();
    const bool click_to_type = io.ConfigDragClickToInputText;
    io.ConfigDragClickToInputText = true;
    const bool changed = drag_float_finite(id, value, speed, min, max, format);
    io.ConfigDragClickToInputText = click_to_type;
    if (ImGui::IsItemActive() && ImGui::TempInputIsActive(ImGui::GetItemID())) focus.typing = true;
    if (ImGui::IsItemDeactivated()) focus.left_field = true;
    return changed;
}

}  // namespace

FormatBarFocus format_bar(FormatTarget& target, const SystemFontFinder& find) {
    FormatBarFocus focus;
    ImGui::PushID("format-bar");
    bool first = true;
    for (const StyleFlag& flag : style_flags()) {
        if (!first) ImGui::SameLine();
        first = false;
        if (selectable_button(flag.label, flag_shown(target, flag.member), true)) toggle_flag(target, flag.member);
        hover_text(flag.hover);
    }
    vertical_separator();
    font_list(target, find);

    ImGui::SameLine();
    float size = target.current.size;
    ImGui::SetNextItemWidth(kSizeFieldWidth);
    if (typed_number("##size", size, 1.0f, 4.0f, 200.0f, "%.0f pt", focus)) set_size(target, size);

    ImGui::SameLine();
    float spacing = displayed_style(target).letter_spacing;
    ImGui::SetNextItemWidth(kSpacingFieldWidth);
    if (typed_number("##spacing", spacing, 0.05f, -5.0f, 50.0f, "A↔A %.2f pt", focus)) set_spacing(target, spacing);
    hover_text("Espacement des lettres");

    ImGui::SameLine();
    pdf::Rgb colour{target.current.red, target.current.green, target.current.blue};
    if (colour_swatch("##colour", colour)) set_colour(target, colour.r, colour.g, colour.b);

    vertical_separator();
    first = true;
    for (const AlignButton& button : kAlignButtons) {
        if (!first) ImGui::SameLine();
        first = false;
        if (selectable_button(button.label, target.align == button.align, false)) target.align = button.align;
        hover_text(button.hover);
    }
    ImGui::PopID();
    return focus;
}

bool format_bar_for_text_edit(RichTextEditor& editor, pdf::RichText& text, pdf::TextAlign& align,
                              pdf::CharStyle& typing, std::vector<pdf::FontEntry>& fonts,
                              const SystemFontFinder& find, const std::vector<pdf::FontEntry>* shown_fonts) {
    const auto [start, end] = editor.range();
    FormatTarget target{start < end, text, start, end, typing, fonts, align, editor.font_refusal, shown_fonts};
    const FormatBarFocus focus = format_bar(target, find);
    // Entrée or Échap in a number field: the keys go back to the text.
    if (focus.left_field && !focus.typing) editor.focus_request = true;
    return focus.typing;
}

}  // namespace app
