/*
 * Checks the row that sets an angle, first its text parser alone and then the whole row in a
 * headless interface. The row hands back an angle when the user sets one; a small host class
 * stores it and passes it in again on the next frame, as a real caller would. Angle, text and
 * editing flag thus live outside the row, between frames. A first frame has to be drawn before
 * anything can be clicked or typed.
 */
#include "controls/rotation_buttons.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <fmt/format.h>

#include <optional>
#include <string>

#include "support/headless_gui.h"

namespace {

TEST(ParseAngleText, AcceptsACommaAndDegreeSignsButNotTheMinusSign) {
    struct Case {
        std::string text;
        std::optional<float> want;
    };
    const Case cases[] = {
        {"370", 370.0f},   {" 12,5° ", 12.5f}, {"12,5°°", 12.5f}, {"-190", -190.0f},
        {"\u2212190", {}}, {"nan", {}},        {"inf", {}},       {"", {}},
        {"°", {}},         {"1 2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(app::parse_angle_text(c.text), c.want);
    }
}

// Host for one rotation row. It keeps what the row needs from frame to frame and counts the angles
// handed back, so a test can tell an unchanged angle from one set again to the same value.
class RotationRow {
public:
    explicit RotationRow(float angle) : angle_(angle) {}

    void draw() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(500, 200));
        ImGui::Begin("propriétés");
        if (const auto result = app::rotation_buttons(text_, editing_, angle_)) {
            angle_ = *result;
            ++results_;
        }
        ImGui::End();
    }
    // Clicks `label` as drawn in the last frame.
    void click(test::HeadlessGui& gui, const char* label) {
        const auto found = test::drawn_texts(label);
        // A failed ASSERT leaves this method but not the test that called it.
        ASSERT_FALSE(found.empty()) << label;
        // The last match is taken because the angle field is drawn before the "0°" button and may
        // show similar text.
        gui.click(found.back().centre().x, found.back().centre().y, [this] { draw(); });
    }
    // Types `typed` into the angle field over what it holds, then Entrée.
    void type(test::HeadlessGui& gui, const std::string& typed) {
        const auto d = [this] { draw(); };
        // The field is found by the text it shows, which the row fills in while drawing, so one
        // frame must have run before.
        const auto field = test::drawn_texts(text_);
        ASSERT_FALSE(field.empty());
        gui.click(field.front().centre().x, field.front().centre().y, d);  // the field comes before "0°"
        // Ctrl+A selects the old text so that typing replaces it. Ctrl is released before typing,
        // or the characters would arrive as shortcuts.
        gui.set_modifiers(true, false, false);
        gui.tap_key(GLFW_KEY_A, d);
        gui.set_modifiers(false, false, false);
        gui.type_text(typed);
        gui.frame(d);
        gui.tap_key(GLFW_KEY_ENTER, d);
        gui.frame(d);
    }

    float angle_;
    std::string text_;
    bool editing_ = false;
    int results_ = 0;
};

TEST(RotationButtons, TypedAnglesAreFoldedAndBadTextIsDropped) {
    struct Case {
        std::string typed;
        float start;
        float want;
        int results;
    };
    // Angles are folded by whole turns: 370 - 360 = 10 and -190 + 360 = 170. 0,03 becomes 0 and
    // still counts as a result, whereas refused text gives no result and leaves the starting
    // angle.
    const Case cases[] = {
        {"370", 0, 10, 1},   {"\u2212190", 30, 30, 0}, {"-190", 30, 170, 1},
        {"12,5°", 0, 12.5f, 1}, {"0,03", 45, 0, 1},    {"abc", 30, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new interface for each case, so no focus or field text carries over from the previous
        // one.
        test::HeadlessGui gui;
        RotationRow row(c.start);
        gui.frame([&] { row.draw(); });
        row.type(gui, c.typed);
        EXPECT_FLOAT_EQ(row.angle_, c.want);
        EXPECT_EQ(row.results_, c.results);
        EXPECT_FALSE(row.editing_);
        gui.frame([&] { row.draw(); });
        // The field shows whole degrees while the angle keeps its decimals: after 12,5° the angle
        // is 12.5 and the text is "12".
        EXPECT_EQ(row.text_, fmt::format("{:.0f}", c.want));  // dropped text goes back to the angle
    }
}

TEST(RotationButtons, StepButtonsTurnBy15AndZeroSetsStraight) {
    struct Case {
        const char* button;
        float start, want;
    };
    // Steps wrap at the half turn: 175 + 15 = 190 becomes -170, and -170 - 15 = -185 becomes 175.
    // The minus button is labelled with U+2212, not a hyphen.
    const Case cases[] = {{"+15°", 175, -170}, {"\u221215°", -170, 175}, {"0°", 33, 0}, {"+15°", -15, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        test::HeadlessGui gui;
        RotationRow row(c.start);
        gui.frame([&] { row.draw(); });
        row.click(gui, c.button);
        EXPECT_FLOAT_EQ(row.angle_, c.want);
    }
}

}  // namespace
