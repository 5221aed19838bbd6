#pragma once
// Whole frames of a real AppState without a window, as the program runs them, with a pointer that
// clicks on what the bars drew: a text found by its glyphs, an icon by its texture. The page view
// renders into a surfaceless OpenGL context.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/frame_cycle.h"
#include "support/app_state_fixture.h"
#include "support/gl_context.h"
#include "support/headless_gui.h"
#include "support/icon_fakes.h"

namespace test {

class ChromeFrames : public StateTest {
public:
    void SetUp() override {
        if (!gl_.ready()) GTEST_SKIP() << gl_.failure();
        StateTest::SetUp();
        s().icons = app::Icons(std::make_unique<FakeUploader>(uploads_));
    }
    // The state's page textures go while their context is still there.
    void TearDown() override { state_.reset(); }

    // One frame with the pointer, buttons and modifiers as they are, `events` arrived during it
    // and `seconds` since the last frame; returns what it asked of the window.
    platform::WindowRequests frame(std::vector<platform::InputEvent> events = {}, float seconds = 1.0f / 60) {
        platform::FrameInput in;
        in.screen_size = screen_;
        in.pointer = pointer_;
        in.buttons_down = buttons_;
        in.modifiers = modifiers_;
        in.events = std::move(events);
        in.time = time_;
        in.delta_time = seconds;
        time_ += seconds;
        platform::WindowRequests requests;
        app::run_frame(s(), in, toolkit_, requests);
        return requests;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    void move(ImVec2 at) { pointer_ = platform::Point{at.x, at.y}; }
    // Hover, press, release: a click as a person makes it. Returns the releasing frame's requests.
    platform::WindowRequests click(ImVec2 at, int button = 0) {
        move(at);
        frame();
        buttons_[static_cast<std::size_t>(button)] = true;
        frame();
        buttons_[static_cast<std::size_t>(button)] = false;
        return frame();
    }

    // Where `text` was drawn last frame (the topmost place); fails the test when nowhere.
    ImVec2 text(std::string_view wanted) {
        const auto found = drawn_texts(wanted);
        if (found.empty()) {
            ADD_FAILURE() << "not drawn: " << wanted;
            return ImVec2(-100, -100);
        }
        return found.back().centre();
    }
    bool shows(std::string_view wanted) { return !drawn_texts(wanted).empty(); }
    void click_text(std::string_view wanted) { click(text(wanted)); }

    // The centre of the icon `name` drawn last frame at `pixels` (20: toolbar and status bar, 16:
    // menus), the topmost one; fails the test when not drawn.
    ImVec2 icon(std::string_view name, int pixels = 20) {
        const std::string upload_name = "icon-" + std::string(name) + "-" + std::to_string(pixels);
        std::optional<ImTextureID> id;
        for (const auto& upload : uploads_->uploads) {
            if (upload.name == upload_name) id = upload.id;
        }
        std::optional<ImVec2> centre;
        if (id) {
            for (const DrawnImage& image : gui_.images()) {
                if (image.texture == *id)
                    centre = ImVec2((image.min.x + image.max.x) / 2, (image.min.y + image.max.y) / 2);
            }
        }
        if (!centre) {
            ADD_FAILURE() << "icon not drawn: " << upload_name;
            return ImVec2(-100, -100);
        }
        return *centre;
    }
    void click_icon(std::string_view name, int pixels = 20) { click(icon(name, pixels)); }

    // Clicks what opens a popup; the toolkit shows a new popup from the frame after.
    void open_popup(ImVec2 at, int button = 0) {
        click(at, button);
        frame();
    }

    // Opens a menu of the menu bar by its title.
    void open_menu(std::string_view title) {
        frame();
        click_text(title);
    }

    bool popup_open() const { return !ImGui::GetCurrentContext()->OpenPopupStack.empty(); }

    GlContext gl_;
    HeadlessGui gui_;
    platform::ImGuiInput toolkit_;
    std::shared_ptr<UploadLog> uploads_ = std::make_shared<UploadLog>();
    platform::Point screen_{1400, 900};
    std::optional<platform::Point> pointer_;
    std::array<bool, platform::kPointerButtons> buttons_{};
    platform::Modifiers modifiers_;
    double time_ = 100;
};

}  // namespace test
