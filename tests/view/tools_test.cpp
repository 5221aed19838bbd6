/*
 * Checks the table of tools and the lookups built on it: labels, icons, colours, toolbar groups,
 * key letters and command ids. Lookups without an answer give an empty value. The tests go both
 * ways where they can, from a tool to its letter or id and from a key or id back to the tool, so
 * the two directions must agree.
 */
#include "view/tools.h"

#include <gtest/gtest.h>

#include "platform/input.h"

namespace {

using app::Tool;

TEST(Tools, TableInOrder) {
    ASSERT_EQ(Tool::ALL.size(), 24u);
    EXPECT_EQ(Tool::label(Tool::ALL[0]), "Sélection");
    EXPECT_EQ(Tool::ALL[2], Tool::Hand);
    EXPECT_EQ(Tool::label(Tool::ALL[16]), "Caviarder");
    EXPECT_EQ(Tool::label(Tool::ALL[23]), "Champ");
    EXPECT_EQ(Tool::icon(Tool::Ink), "pen");
    EXPECT_EQ(Tool::icon(Tool::Field), "form");
    EXPECT_FALSE(Tool::default_colour(Tool::Selection));
    EXPECT_EQ(Tool::default_colour(Tool::Ink), (pdf::Rgba{17, 24, 39, 255}));
    EXPECT_EQ(Tool::default_colour(Tool::Stamp), (pdf::Rgba{185, 28, 28, 255}));
    EXPECT_EQ(Tool::default_colour(Tool::Rectangle), (pdf::Rgba{220, 38, 38, 255}));
    EXPECT_EQ(Tool::markup_kind(Tool::Squiggly), pdf::MarkupKind::Squiggly);
    EXPECT_FALSE(Tool::markup_kind(Tool::Note));
    // Places in a group are optional and may be empty, which is why they are dereferenced here and
    // tested in the loop below.
    EXPECT_EQ(*app::TOOLBAR_GROUPS[0][0], Tool::Hand);
    EXPECT_EQ(*app::TOOLBAR_GROUPS[4][3], Tool::Field);
    // Every tool in exactly one group, the group its table row names.
    int seen = 0;
    for (std::size_t g = 0; g < app::TOOLBAR_GROUPS.size(); ++g) {
        for (const auto& tool : app::TOOLBAR_GROUPS[g]) {
            if (!tool) continue;
            ++seen;
            // Group numbers count from one while the array counts from zero: a tool in
            // TOOLBAR_GROUPS[0] must report group 1. A tool placed in two groups would fail here
            // in one of them.
            EXPECT_EQ(Tool::toolbar_group(*tool), static_cast<int>(g) + 1) << Tool::label(*tool);
        }
    }
    // The same number as the size of ALL, so a tool added to the table needs a place in the
    // toolbar too.
    EXPECT_EQ(seen, 24);
}

TEST(Tools, KeyedToolsAndCommandIds) {
    struct Case {
        Tool tool;
        char letter;
        std::string_view command;
    };
    const Case cases[] = {
        {Tool::Selection, 'V', "tool_select"}, {Tool::Text, 'T', "tool_text"},
        {Tool::Hand, 'H', "tool_hand"},        {Tool::Highlight, 'S', "tool_highlight"},
        {Tool::Note, 'N', "tool_note"},        {Tool::FreeText, 'X', "tool_freetext"},
        {Tool::Ink, 'D', "tool_ink"},          {Tool::EditText, 'E', "tool_edittext"},
    };
    // Counts over the whole table, so a letter given to a tool that is not among the cases is
    // noticed.
    int keyed = 0;
    for (Tool tool : Tool::ALL) keyed += Tool::key_letter(tool) ? 1 : 0;
    EXPECT_EQ(keyed, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Tool::key_letter(c.tool), c.letter);
        EXPECT_EQ(Tool::command_id(c.tool), c.command);
        EXPECT_EQ(Tool::from_command_id(c.command), c.tool);
    }
    // Ids must match exactly: the bare prefix, capitals and a trailing space are refused.
    // Rectangle is a tool, but it is not reached through "tool_rectangle".
    for (std::string_view text : {"tool_", "tool_capture", "tool_rectangle", "TOOL_INK", "tool_ink "}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Tool::from_command_id(text));
    }
}

TEST(Tools, LetterKeysNameTheirTool) {
    EXPECT_EQ(Tool::from_key(platform::Key::V), Tool::Selection);
    EXPECT_EQ(Tool::from_key(platform::Key::D), Tool::Ink);
    EXPECT_EQ(Tool::from_key(platform::Key::E), Tool::EditText);
    // Q is a letter that belongs to no tool, and F3 is not a letter key; both give no tool.
    EXPECT_FALSE(Tool::from_key(platform::Key::Q));
    EXPECT_FALSE(Tool::from_key(platform::Key::F3));
}

}  // namespace
