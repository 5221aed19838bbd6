#pragma once
// Whole frames of the program, without a window, driven by a synthetic pointer over the pages:
// the toolkit runs headless, the page textures live in a surfaceless OpenGL context, and captured
// images go to a recorder instead of the system clipboard.

#include <gtest/gtest.h>

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/frame_cycle.h"
#include "platform/clipboard_image.h"
#include "support/gl_context.h"
#include "support/headless_gui.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"
#include "view/page_transform.h"

namespace test {

// Keeps the images the program copies; refuses them when `refuse` is set.
class RecordingClipboard final : public platform::ImageClipboard {
public:
    RecordingClipboard(std::vector<platform::RgbaImage>& images, const bool& refuse)
        : images_(images), refuse_(refuse) {}
    std::expected<void, std::string> put(const platform::RgbaImage& image) override {
        if (refuse_) return std::unexpected(std::string("refused"));
        images_.push_back(image);
        return {};
    }

private:
    std::vector<platform::RgbaImage>& images_;
    const bool& refuse_;
};

class CanvasFrames : public testing::Test {
protected:
    static constexpr float kWidth = 1400;
    static constexpr float kHeight = 900;

    void SetUp() override {
        gl_.emplace();
        ASSERT_TRUE(gl_->ready()) << gl_->failure();
    }

    // Opens the document in a new state, fitted to the width, and lays its pages out.
    void open(const PdfBuilder& builder) {
        const auto path = builder.write(dir_ / "document.pdf");
        auto state = app::AppState::create(path, [](const char*) { return std::optional<std::string>(); });
        ASSERT_TRUE(state) << state.error().message();
        state_.emplace(std::move(*state));
        state_->image_clipboard = std::make_unique<RecordingClipboard>(copied_, refuse_copy_);
        state_->view.fit_mode = app::FitMode::Width;
        frame();
        frame();
    }

    app::AppState& s() { return *state_; }

    platform::WindowRequests frame(std::vector<platform::InputEvent> events = {}, float delta_time = 1.0f / 60.0f) {
        platform::FrameInput in;
        in.screen_size = {kWidth, kHeight};
        in.pointer = pointer_;
        in.buttons_down = buttons_;
        in.modifiers = modifiers_;
        in.events = std::move(events);
        in.delta_time = delta_time;
        platform::WindowRequests requests;
        app::run_frame(*state_, in, toolkit_, requests);
        return requests;
    }

    // The screen point of page point (x, y) as the last frame laid the page out.
    app::ViewPoint screen(std::uint64_t page, float x, float y) {
        const auto& pv = state_->page_view;
        for (const app::LaidOutPage& entry : pv.page_rects) {
            if (entry.page != page) continue;
            const app::ViewRect rect = entry.rect.moved(pv.viewport_rect.x0 - pv.scroll_offset.x,
                                                        pv.viewport_rect.y0 - pv.scroll_offset.y);
            auto geometry = state_->doc.page_size(page);
            return app::PageTransform(*geometry, {rect.x0, rect.y0}, state_->effective_zoom).to_screen(x, y);
        }
        ADD_FAILURE() << "page " << page << " is not laid out";
        return {};
    }

    void point_at(app::ViewPoint p) { pointer_ = platform::Point{p.x, p.y}; }

    // Hovers `from`, presses, moves to `to` in `steps` frames and releases there.
    platform::WindowRequests drag(app::ViewPoint from, app::ViewPoint to, int steps = 5) {
        point_at(from);
        frame();
        buttons_[0] = true;
        frame();
        for (int i = 1; i <= steps; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            point_at({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
            frame();
        }
        buttons_[0] = false;
        return frame();
    }

    // Presses at `at`, holds still for a second (long enough to count as a drag) and releases.
    platform::WindowRequests hold(app::ViewPoint at) {
        point_at(at);
        frame();
        buttons_[0] = true;
        frame();
        frame({}, 1.0f);
        buttons_[0] = false;
        return frame();
    }

    // Hovers, presses and releases `button` at `at`; returns the requests of the release.
    platform::WindowRequests click(app::ViewPoint at, int button = 0) {
        point_at(at);
        frame();
        buttons_[static_cast<std::size_t>(button)] = true;
        frame();
        buttons_[static_cast<std::size_t>(button)] = false;
        return frame();
    }

    TempDir dir_;
    std::optional<GlContext> gl_;  // outlives the state, whose textures it holds
    HeadlessGui gui_{kWidth, kHeight};
    platform::ImGuiInput toolkit_;
    std::optional<app::AppState> state_;
    std::vector<platform::RgbaImage> copied_;
    bool refuse_copy_ = false;
    std::optional<platform::Point> pointer_;
    std::array<bool, platform::kPointerButtons> buttons_{};
    platform::Modifiers modifiers_;
};

}  // namespace test
