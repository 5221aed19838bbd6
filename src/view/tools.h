#pragma once
// The 24 editing tools and every constant attached to them: label, icon, default colour, key
// letter, command identifier, toolbar group and the markup kind of the text-markup tools.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "annotations/markup_kind.h"
#include "view/command_id.h"
#include "pdf/colour.h"
#include "platform/input.h"

namespace app {

struct Tool {
    // The number is the tool's identity everywhere (the order of the menus and the help).
    enum Id : std::uint8_t {
        Selection, Text, Hand, Capture, Highlight, Underline, StrikeOut, Squiggly, Note, FreeText,
        Rectangle, Ellipse, Line, Arrow, Ink, EditText, Redact, AddText, Image, Stamp, Formula,
        Signature, Link, Field,
    };
    static constexpr std::size_t kCount = 24;

    Id id = Hand;

    constexpr Tool() = default;
    constexpr Tool(Id tool) : id(tool) {}
    constexpr operator Id() const { return id; }

    // Every tool in numeric order.
    static const std::array<Tool, kCount> ALL;

    static std::string_view label(Tool tool);
    static std::string_view icon(Tool tool);
    // None for Sélection: choosing it leaves the tool colour as it is.
    static std::optional<pdf::Rgba> default_colour(Tool tool);
    static std::optional<char> key_letter(Tool tool);
    static std::optional<CommandId> command_id(Tool tool);
    static std::optional<pdf::MarkupKind> markup_kind(Tool tool);
    // 1 to 5: the toolbar group holding the tool.
    static int toolbar_group(Tool tool);
    // Whether the program acts with the tool. The others' page actions are not part of this
    // version: their buttons are shown disabled and choosing them changes nothing.
    static bool available(Tool tool);

    // The first tool whose command identifier is `text`, byte for byte.
    static std::optional<Tool> from_command_id(std::string_view text);
    // The tool whose letter is `key`, if any (the caller checks that no modifier was held).
    static std::optional<Tool> from_key(platform::Key key);
};

// The toolbar's five groups of tool buttons, in the order shown.
extern const std::array<std::array<std::optional<Tool>, 7>, 5> TOOLBAR_GROUPS;

}  // namespace app
