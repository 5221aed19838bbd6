#include "app/slideshow_bar.h"

#include <string>

#include <fmt/format.h>
#include <imgui.h>

#include "controls/icon_buttons.h"
#include "controls/panels.h"
#include "app/toolbar.h"
#include "platform/input.h"
#include "platform/window_requests.h"

namespace app {

namespace {

constexpr const char* kArea = "slideshow-bar";
constexpr float kItemGap = 2.0f;
constexpr float kBottomMargin = 18.0f;
constexpr float kRevealHeight = 120.0f;
constexpr float kStayMargin = 8.0f;
constexpr double kShownAtStart = 3.0;
constexpr double kStartRepaint = 0.5;

class SlideshowBar {
public:
    SlideshowBar(AppState& state, std::uint64_t page_count, Frame& frame)
        : state_(state), pages_(page_count == 0 ? 1 : page_count),
          pixels_per_point_(frame.input.pixels_per_point), frame_(frame), row_(kToolbarHeight, kItemGap) {}

    void draw() {
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                            ImVec2(ImGui::GetStyle().FramePadding.x, (kToolbarHeight - ImGui::GetFontSize()) / 2));
        if (button("move-up", "Première page (Début)")) state_.go_to_page(0);
        if (button("chevron-left", "Page précédente (Gauche)")) state_.step_page(-1);
        row_.next();
        ImGui::AlignTextToFramePadding();
        const std::string position = fmt::format("{} / {}", state_.view.current_page + 1, pages_);
        ImGui::TextUnformatted(position.c_str());
        if (button("chevron-right", "Page suivante (Droite, Espace)")) state_.step_page(+1);
        if (button("move-down", "Dernière page (Fin)")) state_.go_to_page(pages_ - 1);
        row_.separator();
        if (button("zoom-out", "Zoom arrière (-)")) state_.zoom_by(0.8333333f);
        if (button("zoom-in", "Zoom avant (+)")) state_.zoom_by(1.2f);
        if (button("fit-page", "Page entière (0)", state_.view.fit_mode == FitMode::Page))
            state_.view.fit_mode = FitMode::Page;
        row_.separator();
        if (button("laser", "Pointeur laser (L)", state_.display.laser)) state_.display.laser = !state_.display.laser;
        row_.separator();
        if (button("x", "Quitter le plein écran (Échap)")) state_.set_fullscreen(frame_, false);
        ImGui::PopStyleVar();
    }

private:
    bool button(const char* icon, const char* hover, bool selected = false) {
        row_.next();
        return toolbar_icon_button(state_.icons, state_.config.dark_theme, pixels_per_point_, icon, hover, selected,
                                   true);
    }

    AppState& state_;
    std::uint64_t pages_;
    float pixels_per_point_;
    Frame& frame_;
    RowLayout row_;
};

}  // namespace

void slideshow_bar(AppState& state, std::uint64_t page_count, Frame& frame) {
    SlideshowBar(state, page_count, frame).draw();
}

void slideshow_bar_row(AppState& state, std::uint64_t page_count, Frame& frame) {
    ImGui::BeginGroup();
    slideshow_bar(state, page_count, frame);
    ImGui::EndGroup();
}

bool slideshow_bar_visible(const AppState& state, const platform::FrameInput& input) {
    const auto& since = state.display.fullscreen_clock.since;
    if (since && input.time - *since < kShownAtStart) return true;
    if (!input.pointer) return false;
    const platform::Point at = *input.pointer;
    if (at.y > input.screen_size.y - kRevealHeight) return true;
    if (!state.display.slideshow_bar_rect) return false;
    const ScreenRect& bar = *state.display.slideshow_bar_rect;
    return at.x >= bar.left - kStayMargin && at.x <= bar.right + kStayMargin && at.y >= bar.top - kStayMargin &&
           at.y <= bar.bottom + kStayMargin;
}

void slideshow_bar_area(AppState& state, Frame& frame) {
    if (!state.display.fullscreen) return;
    const platform::FrameInput& input = frame.input;
    const auto& since = state.display.fullscreen_clock.since;
    if (since && input.time - *since < kShownAtStart) frame.window.repaint_in(kStartRepaint);
    if (!slideshow_bar_visible(state, input)) {
        state.display.slideshow_bar_rect.reset();
        return;
    }
    ImGui::SetNextWindowPos(ImVec2(input.screen_size.x / 2, input.screen_size.y - kBottomMargin), ImGuiCond_Always,
                            ImVec2(0.5f, 1.0f));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoFocusOnAppearing;
    if (ImGui::Begin(kArea, nullptr, kFlags)) {
        const std::uint64_t count = state.doc.page_count();
        slideshow_bar_row(state, count, frame);
    }
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    ImGui::End();
    if (state.display.fullscreen) state.display.slideshow_bar_rect = ScreenRect{pos.x, pos.y, pos.x + size.x, pos.y + size.y};
}

}  // namespace app
