/*
 * Keeps the fixed properties of the editing tools in one table and answers questions about a tool
 * by reading its row. The row is found by the tool's numeric id, so the table and `Tool::Id` must
 * stay in the same order. The lookups in the other direction, from a command identifier or a key,
 * walk `Tool::ALL` in numeric order and ask the forward accessors, so the first match wins. The
 * data is constant, and no call has to come before another.
 */
#include "view/tools.h"

#include "platform/input.h"

namespace app {

namespace {

struct ToolInfo {
    std::string_view label;
    std::string_view icon;
    std::optional<pdf::Rgb> colour;
    char key;  // 0: none
    std::string_view command;  // empty: none
    int group;
};

constexpr pdf::Rgb kBlue{37, 99, 235};
constexpr pdf::Rgb kYellow{250, 204, 21};
constexpr pdf::Rgb kRed{220, 38, 38};
constexpr pdf::Rgb kGreen{22, 163, 74};
constexpr pdf::Rgb kOrange{245, 158, 11};
constexpr pdf::Rgb kNearBlack{17, 24, 39};
constexpr pdf::Rgb kDarkRed{185, 28, 28};

// One row per tool, in the order of `Tool::Id`: a row out of place gives the tools after it the
// wrong label, colour and key. `Ink` is number 14, so its row follows the shapes although its
// group is 2.
const std::array<ToolInfo, Tool::kCount> kTools = {{
    {"Sélection", "cursor", std::nullopt, 'V', "tool_select", 1},
    {"Texte", "text-cursor", kBlue, 'T', "tool_text", 1},
    {"Main", "hand", kBlue, 'H', "tool_hand", 1},
    {"Capture", "camera", kBlue, 0, "", 1},
    {"Surligner", "highlighter", kYellow, 'S', "tool_highlight", 2},
    {"Souligner", "underline", kBlue, 0, "", 2},
    {"Barrer", "strikethrough", kRed, 0, "", 2},
    {"Ondulé", "squiggle", kGreen, 0, "", 2},
    {"Note", "sticky-note", kOrange, 'N', "tool_note", 2},
    {"Texte libre", "type", kNearBlack, 'X', "tool_freetext", 2},
    {"Rectangle", "square", kRed, 0, "", 3},
    {"Ellipse", "circle", kRed, 0, "", 3},
    {"Ligne", "line", kRed, 0, "", 3},
    {"Flèche", "arrow", kRed, 0, "", 3},
    {"Encre", "pen", kNearBlack, 'D', "tool_ink", 2},
    {"Éditer texte", "edit", kBlue, 'E', "tool_edittext", 4},
    {"Caviarder", "redact", kRed, 0, "", 4},
    {"Ajouter texte", "text-plus", kNearBlack, 0, "", 4},
    {"Image", "image", kBlue, 0, "", 5},
    {"Tampon", "stamp", kDarkRed, 0, "", 3},
    {"Formule", "sigma", kNearBlack, 0, "", 3},
    {"Signature", "signature", kBlue, 0, "", 5},
    {"Lien", "link", kBlue, 0, "", 5},
    {"Champ", "form", kBlue, 0, "", 5},
}};

// Nothing checks the range here: the id must be below `Tool::kCount`.
const ToolInfo& info(Tool tool) { return kTools[static_cast<std::size_t>(tool.id)]; }

constexpr std::array<Tool, Tool::kCount> all_tools() {
    std::array<Tool, Tool::kCount> tools{};
    for (std::size_t i = 0; i < Tool::kCount; ++i) tools[i] = Tool(static_cast<Tool::Id>(i));
    return tools;
}

}  // namespace

const std::array<Tool, Tool::kCount> Tool::ALL = all_tools();

// Row g - 1 holds the tools whose `group` in `kTools` is g, so moving a tool to another group
// means changing both. Shorter rows end in empty optionals, which a reader has to skip; the second
// row fills all seven places.
const std::array<std::array<std::optional<Tool>, 7>, 5> TOOLBAR_GROUPS = {{
    {Tool::Hand, Tool::Selection, Tool::Text, Tool::Capture},
    {Tool::Highlight, Tool::Underline, Tool::StrikeOut, Tool::Squiggly, Tool::Note, Tool::FreeText, Tool::Ink},
    {Tool::Rectangle, Tool::Ellipse, Tool::Line, Tool::Arrow, Tool::Stamp, Tool::Formula},
    {Tool::AddText, Tool::EditText, Tool::Redact},
    {Tool::Image, Tool::Signature, Tool::Link, Tool::Field},
}};

std::string_view Tool::label(Tool tool) { return info(tool).label; }

std::string_view Tool::icon(Tool tool) { return info(tool).icon; }

std::optional<pdf::Rgba> Tool::default_colour(Tool tool) {
    const auto& colour = info(tool).colour;
    if (!colour) return std::nullopt;
    return pdf::Rgba::opaque(*colour);
}

std::optional<char> Tool::key_letter(Tool tool) {
    if (info(tool).key == 0) return std::nullopt;
    return info(tool).key;
}

std::optional<CommandId> Tool::command_id(Tool tool) {
    if (info(tool).command.empty()) return std::nullopt;
    return info(tool).command;
}

std::optional<pdf::MarkupKind> Tool::markup_kind(Tool tool) {
    switch (tool.id) {
        case Highlight: return pdf::MarkupKind::Highlight;
        case Underline: return pdf::MarkupKind::Underline;
        case StrikeOut: return pdf::MarkupKind::StrikeOut;
        case Squiggly: return pdf::MarkupKind::Squiggly;
        default: return std::nullopt;
    }
}

int Tool::toolbar_group(Tool tool) { return info(tool).group; }

// A tool added to the enum stays unavailable until it gets a case here.
bool Tool::available(Tool tool) {
    switch (tool) {
        case Selection: case Text: case Hand: case Capture: case Highlight: case Underline:
        case StrikeOut: case Squiggly: case Note: case Redact: case Link: case Formula: case Signature: case Stamp:
        case Rectangle: case Ellipse: case Line: case Arrow: case Ink: case Field:
        case FreeText: case EditText: case AddText: case Image:
            return true;
        default:
            return false;
    }
}

std::optional<Tool> Tool::from_command_id(std::string_view text) {
    for (Tool tool : ALL) {
        // Tools without a command are passed over before the comparison, so an empty `text` finds
        // none.
        if (auto command = command_id(tool); command && *command == text) return tool;
    }
    return std::nullopt;
}

std::optional<Tool> Tool::from_key(platform::Key key) {
    for (Tool tool : ALL) {
        const auto letter = key_letter(tool);
        // Counts on from `Key::A`, so 'E' gives `Key::A` + 4. This needs the letters of
        // `platform::Key` to be consecutive and the letters in `kTools` to be capitals.
        if (letter && key == static_cast<platform::Key>(static_cast<int>(platform::Key::A) + (*letter - 'A'))) {
            return tool;
        }
    }
    return std::nullopt;
}

}  // namespace app
