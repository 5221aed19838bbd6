#include "controls/format_bar.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <GLFW/glfw3.h>

#include <string>
#include <vector>

#include "pdf/system_fonts.h"
#include "support/headless_gui.h"

namespace {

pdf::CharStyle style(bool bold = false, float size = 12) {
    pdf::CharStyle s;
    s.size = size;
    s.bold = bold;
    return s;
}

pdf::FontEntry entry(std::string family, bool bold, bool italic, bool system, std::size_t bytes = 10) {
    pdf::FontEntry e;
    e.name = family + (bold ? "-Bold" : "") + (italic ? "-Italic" : "");
    e.family = std::move(family);
    e.bold = bold;
    e.italic = italic;
    e.system = system;
    e.program = pdf::share(pdf::Bytes(bytes, 0));
    return e;
}

// A format bar's inputs for one test.
struct Bar {
    pdf::RichText text;
    pdf::CharStyle current = style();
    std::vector<pdf::FontEntry> fonts;
    pdf::TextAlign align = pdf::TextAlign::Left;
    std::optional<std::string> refusal;

    app::FormatTarget target(bool has_range, std::size_t start, std::size_t end) {
        return app::FormatTarget{has_range, text, start, end, current, fonts, align, refusal};
    }
};

Bar with_bold(std::vector<bool> bold) {
    Bar bar;
    for (bool b : bold) {
        bar.text.text += 'a';
        bar.text.styles.push_back(style(b));
    }
    return bar;
}

TEST(FormatBar, BoldToggleFollowsTheWholeRange) {
    struct Case {
        const char* name;
        std::vector<bool> bold;
        bool has_range;
        std::size_t start, end;
        bool shown;
        std::vector<bool> after;
    };
    const Case cases[] = {
        {"all bold: shown, click clears", {true, true, true}, true, 0, 3, true, {false, false, false}},
        {"some bold: not shown, click sets all", {true, false, true}, true, 0, 3, false, {true, true, true}},
        {"range past the end: not shown, text kept", {true, true}, true, 5, 7, false, {true, true}},
        {"end past the styles is clamped", {false, true, true}, true, 1, 9, true, {false, false, false}},
        {"no range: the current style", {true}, false, 0, 0, false, {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bar bar = with_bold(c.bold);
        auto target = bar.target(c.has_range, c.start, c.end);
        EXPECT_EQ(app::flag_shown(target, &pdf::CharStyle::bold), c.shown);
        app::toggle_flag(target, &pdf::CharStyle::bold);
        std::vector<bool> after;
        for (const auto& s : bar.text.styles) after.push_back(s.bold);
        EXPECT_EQ(after, c.after);
        EXPECT_TRUE(bar.current.bold);  // flipped from false
    }
}

TEST(FormatBar, SizeGoesToTheCurrentStyleAndTheWholeRange) {
    Bar bar = with_bold({false, false, false});
    bar.text.styles[1].size = 30;
    auto target = bar.target(true, 1, 3);
    app::set_size(target, 18);
    EXPECT_FLOAT_EQ(bar.current.size, 18);
    EXPECT_FLOAT_EQ(bar.text.styles[0].size, 12);
    EXPECT_FLOAT_EQ(bar.text.styles[1].size, 18);
    EXPECT_FLOAT_EQ(bar.text.styles[2].size, 18);
    app::set_spacing(target, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(bar.current.letter_spacing, 0);  // refused
}

TEST(FormatBar, ShownFamilyFollowsTheDisplayedFace) {
    Bar bar = with_bold({true});
    bar.fonts = {entry("Doc Sans", false, false, false), entry("Doc Sans", true, false, false)};
    bar.text.styles[0].font = 1;  // the regular entry, but the character is bold
    EXPECT_EQ(app::shown_family(bar.target(true, 0, 1)), "Doc Sans");
    bar.text.styles[0].font = 9;  // out of range: the standard family
    EXPECT_EQ(app::shown_family(bar.target(true, 0, 1)), "Helvetica");
}

TEST(FormatBar, SystemFamiliesAreAskedOnceAndAddedOnce) {
    Bar bar = with_bold({false, true});
    int asked = 0;
    const app::SystemFontFinder find = [&](const std::string& family) {
        ++asked;
        return std::vector<pdf::FontEntry>{entry(family, false, false, true), entry(family, true, false, true)};
    };
    auto target = bar.target(true, 0, 2);
    ASSERT_TRUE(app::choose_family(target, "Sys Serif", find));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(bar.fonts.size(), 2u);
    EXPECT_EQ(bar.current.font, 1);                // regular current style: the regular face
    EXPECT_EQ(bar.text.styles[0].font, 1);
    EXPECT_EQ(bar.text.styles[1].font, 2);         // the bold character takes the bold face
    ASSERT_TRUE(app::choose_family(target, "Sys Serif", find));
    EXPECT_EQ(asked, 1);                           // already loaded: not asked again
    EXPECT_EQ(bar.fonts.size(), 2u);
}

TEST(FormatBar, ARefusedFamilyKeepsTheFontUntilHelveticaIsChosen) {
    Bar bar = with_bold({false});
    bar.current.font = 0;
    auto target = bar.target(true, 0, 1);
    const app::SystemFontFinder none = [](const std::string&) { return std::vector<pdf::FontEntry>{}; };
    EXPECT_FALSE(app::choose_family(target, "Nulle Part", none));
    EXPECT_EQ(bar.refusal, "Nulle Part");
    EXPECT_TRUE(bar.fonts.empty());
    bar.text.styles[0].font = 0;
    app::choose_standard_font(target);
    EXPECT_FALSE(bar.refusal);
    // A document family the lookup does not know is still chosen.
    bar.fonts.push_back(entry("Embarquée", false, false, false));
    EXPECT_TRUE(app::choose_family(target, "Embarquée", none));
    EXPECT_EQ(bar.current.font, 1);
}

TEST(FormatBar, TheFieldSelectionReachesTheBarOrdered) {
    test::HeadlessGui gui;
    app::RichTextEditor editor;
    pdf::RichText text;
    text.text = "abcdefgh";
    text.styles.assign(8, style(true));
    pdf::CharStyle typing = style();
    pdf::TextAlign align = pdf::TextAlign::Left;
    std::vector<pdf::FontEntry> fonts;
    editor.caret = 5;
    editor.anchor = 2;
    gui.frame([&] {
        ImGui::Begin("bar");
        app::format_bar_for_text_edit(editor, text, align, typing, fonts);
        ImGui::End();
    });
    const auto [start, end] = editor.range();
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 5u);
    // A range only when the ends differ.
    Bar bar;
    bar.text = text;
    EXPECT_TRUE(app::flag_shown(bar.target(start < end, start, end), &pdf::CharStyle::bold));
    EXPECT_FALSE(app::flag_shown(bar.target(false, 5, 5), &pdf::CharStyle::bold));
}

// One bar in a window at the top-left corner, its inputs kept between frames.
struct BarWindow {
    Bar bar = with_bold({false, false, false});
    app::RichTextEditor editor;
    bool typing = false;

    void draw() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::Begin("bar", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        typing = app::format_bar_for_text_edit(editor, bar.text, bar.align, bar.current, bar.fonts);
        ImGui::End();
    }
};

TEST(FormatBar, TheFontListOpensScrollsToTheLastFamilyAndCloses) {
    test::HeadlessGui gui;
    // As in the window: the atlas is a texture of its own, which every draw list must be bound to
    // when text is drawn into it.
    ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(std::intptr_t{1}));
    // The list offers the families whose faces can be embedded again, and no other.
    std::vector<std::string> families, refused;
    for (const std::string& family : pdf::system_font_families()) {
        (pdf::find_system_font(family).empty() ? refused : families).push_back(family);
    }
    ASSERT_GE(families.size(), 5u) << "too few installed families that can be written";
    ASSERT_FALSE(refused.empty()) << "no installed family whose faces cannot be written (CFF outlines only)";
    BarWindow w;
    const auto draw = [&] { w.draw(); };
    gui.frame(draw);  // an auto-sized window shows from its second frame
    gui.frame(draw);
    const auto preview = test::drawn_texts("Helvetica");
    ASSERT_EQ(preview.size(), 1u);
    gui.click(preview[0].centre().x, preview[0].centre().y, draw);
    gui.frame(draw);
    ASSERT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
    EXPECT_EQ(test::drawn_texts("Helvetica").size(), 2u);  // the preview and the list's first entry
    // Scrolled to the end over the list, the last family shows.
    gui.move_mouse(preview[0].centre().x, preview[0].max.y + 120);
    for (int i = 0; i < 2 * static_cast<int>(families.size()); ++i) {
        gui.scroll(-1);
        gui.frame(draw);
        for (const std::string& family : refused) EXPECT_TRUE(test::drawn_texts(family).empty()) << family;
    }
    EXPECT_FALSE(test::drawn_texts(families.back()).empty()) << families.back();
    // A click far from the list closes it; the bar goes on drawing.
    gui.click(1300, 850, draw);
    gui.frame(draw);
    EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
    EXPECT_EQ(test::drawn_texts("Helvetica").size(), 1u);
    EXPECT_EQ(w.bar.current.font, 0);
}

TEST(FormatBar, AClickOnANumberFieldTakesTypingEntreeAppliesEchapGivesBack) {
    struct Case {
        const char* name;
        const char* field;  // the field's text before the click
        const char* typed;
        int key;
        float size;      // the current style's size after the key
        float spacing;   // its letter spacing
    };
    const Case cases[] = {
        {"size, Entrée", "12 pt", "16", GLFW_KEY_ENTER, 16, 0},
        {"size, Échap", "12 pt", "30", GLFW_KEY_ESCAPE, 12, 0},
        {"spacing, Entrée", "0.00 pt", "2.25", GLFW_KEY_ENTER, 12, 2.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::HeadlessGui gui;
        BarWindow w;
        const auto draw = [&] { w.draw(); };
        gui.frame(draw);
        gui.frame(draw);
        const auto field = test::drawn_texts(c.field);
        ASSERT_EQ(field.size(), 1u);
        gui.click(field[0].centre().x, field[0].centre().y, draw);
        gui.frame(draw);
        EXPECT_TRUE(w.typing);
        gui.type_text(c.typed);
        gui.frame(draw);
        gui.tap_key(c.key, draw);
        gui.frame(draw);
        EXPECT_FALSE(w.typing);
        EXPECT_TRUE(w.editor.focus_request);  // the keys go back to the text
        EXPECT_FLOAT_EQ(w.bar.current.size, c.size);
        EXPECT_FLOAT_EQ(w.bar.current.letter_spacing, c.spacing);
    }
}

}  // namespace
