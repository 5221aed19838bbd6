#include "controls/finite_drag.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <optional>
#include <string>

#include "support/headless_gui.h"

namespace {

// Types `text` into a focused drag field holding `start` (range `min` … `max`) and confirms it
// with Entrée; returns the value afterwards.
float typed_value(float start, float min, float max, const std::string& text) {
    test::HeadlessGui gui;
    float value = start;
    bool focus = true;
    const auto draw = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::Begin("champs");
        if (focus) ImGui::SetKeyboardFocusHere();
        focus = false;
        app::drag_float_finite("Marge", value, 1.0f, min, max, "%.1f mm");
        ImGui::End();
    };
    gui.frame(draw);
    gui.frame(draw);  // the field is in text mode with its text selected
    gui.set_key(GLFW_KEY_BACKSPACE, true);
    gui.frame(draw);
    gui.set_key(GLFW_KEY_BACKSPACE, false);
    gui.type_text(text);
    gui.frame(draw);
    gui.tap_key(GLFW_KEY_ENTER, draw);
    gui.frame(draw);
    return value;
}

TEST(FiniteDrag, TypedNanOrInfinityKeepsThePreviousValue) {
    // The toolkit's field lets only digits, signs, "e", "*" and "/" through, but reads the text
    // with sscanf: "1e39" overflows a float to infinity, and "*1e39" on 0 makes NaN.
    struct Case {
        std::string text;
        float start;
        float min, max;
        float want;
    };
    const Case cases[] = {
        {"12.5", 7, 0, 35, 12.5f},
        {"1e39", 7, 0, 35, 7.0f},    // not the maximum: the typed value is refused
        {"-1e39", 7, 0, 35, 7.0f},
        {"1e39", 7, 0, 0, 7.0f},     // no range
        {"*1e39", 0, 0, 0, 0.0f},    // 0 × infinity
        {"nan", 7, 0, 35, 7.0f},
        {"50", 7, 0, 35, 35.0f},     // a finite value is kept in range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const float value = typed_value(c.start, c.min, c.max, c.text);
        EXPECT_TRUE(std::isfinite(value));
        EXPECT_EQ(value, c.want);
    }
}

}  // namespace
