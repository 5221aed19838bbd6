/*
 * Draws the full-screen control bar and decides in which frames it shows. slideshow_bar_area
 * places an auto-sized window and runs slideshow_bar inside it, which builds a SlideshowBar for
 * that one call and returns the button clicked. The rectangle handed back is what
 * slideshow_bar_visible looks for in DisplayMode on later frames, so that the bar stays while the
 * pointer is on it. Nothing here changes the page, the zoom or the display mode.
 */
#include "controls/slideshow_bar.h"

#include <string>

#include <fmt/format.h>
#include <imgui.h>

#include "controls/icon_buttons.h"
#include "controls/panels.h"

namespace app {

namespace {

constexpr const char* kArea = "slideshow-bar";
constexpr float kItemGap = 2.0f;
constexpr float kBottomMargin = 18.0f;
constexpr float kRevealHeight = 120.0f;
constexpr float kStayMargin = 8.0f;
constexpr double kShownAtStart = 3.0;

class SlideshowBar {
public:
    // An empty document counts as one page, so the position reads "1 / 1" rather than "1 / 0".
    SlideshowBar(const SlideshowBarLook& look, Icons& icons)
        : look_(look), icons_(icons), pages_(look.page_count == 0 ? 1 : look.page_count),
          row_(kToolbarHeight, kItemGap) {}

    std::optional<SlideshowAction> draw() {
        // Half of the height left over by the font goes above the text and half below, which makes
        // a framed text as high as the toolbar buttons. The style is popped before draw() returns.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                            ImVec2(ImGui::GetStyle().FramePadding.x, (kToolbarHeight - ImGui::GetFontSize()) / 2));
        button("move-up", "Première page (Début)", SlideshowAction::FirstPage);
        button("chevron-left", "Page précédente (Gauche)", SlideshowAction::PreviousPage);
        row_.next();
        ImGui::AlignTextToFramePadding();
        const std::string position = fmt::format("{} / {}", look_.current_page + 1, pages_);
        ImGui::TextUnformatted(position.c_str());
        button("chevron-right", "Page suivante (Droite, Espace)", SlideshowAction::NextPage);
        button("move-down", "Dernière page (Fin)", SlideshowAction::LastPage);
        row_.separator();
        button("zoom-out", "Zoom arrière (-)", SlideshowAction::ZoomOut);
        button("zoom-in", "Zoom avant (+)", SlideshowAction::ZoomIn);
        button("fit-page", "Page entière (0)", SlideshowAction::FitPage, look_.fit_page);
        row_.separator();
        button("laser", "Pointeur laser (L)", SlideshowAction::ToggleLaser, look_.laser);
        row_.separator();
        button("x", "Quitter le plein écran (Échap)", SlideshowAction::LeaveFullscreen);
        ImGui::PopStyleVar();
        return clicked_;
    }

private:
    // Moves along the row before drawing, so the order of the calls in draw() is the order on
    // screen. A click overwrites clicked_, which stays empty when no button was hit.
    void button(const char* icon, const char* hover, SlideshowAction action, bool selected = false) {
        row_.next();
        if (toolbar_icon_button(icons_, look_.dark, look_.pixels_per_point, icon, hover, selected, true))
            clicked_ = action;
    }

    const SlideshowBarLook& look_;
    Icons& icons_;
    std::uint64_t pages_;
    RowLayout row_;
    std::optional<SlideshowAction> clicked_;
};

}  // namespace

std::optional<SlideshowAction> slideshow_bar(const SlideshowBarLook& look, Icons& icons) {
    return SlideshowBar(look, icons).draw();
}

bool slideshow_bar_starting(const DisplayMode& display, double time) {
    // Without a start time there is no opening period. `time` must come from the same clock as
    // `since`: entered at 10.0, the bar still shows at 12.9 but no longer on this account at 13.0.
    const auto& since = display.fullscreen_clock.since;
    return since && time - *since < kShownAtStart;
}

bool slideshow_bar_visible(const DisplayMode& display, const platform::FrameInput& input) {
    if (slideshow_bar_starting(display, input.time)) return true;
    if (!input.pointer) return false;
    const platform::Point at = *input.pointer;
    // On a screen 1080 points high the bar appears once the pointer is below y = 960.
    if (at.y > input.screen_size.y - kRevealHeight) return true;
    if (!display.slideshow_bar_rect) return false;
    const ScreenRect& bar = *display.slideshow_bar_rect;
    return at.x >= bar.left - kStayMargin && at.x <= bar.right + kStayMargin && at.y >= bar.top - kStayMargin &&
           at.y <= bar.bottom + kStayMargin;
}

SlideshowBarArea slideshow_bar_area(const SlideshowBarLook& look, Icons& icons, platform::Point screen_size) {
    // The pivot (0.5, 1) puts the window's bottom centre on this point, so the bar stays centred
    // whatever width its content gives it.
    ImGui::SetNextWindowPos(ImVec2(screen_size.x / 2, screen_size.y - kBottomMargin), ImGuiCond_Always,
                            ImVec2(0.5f, 1.0f));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoFocusOnAppearing;
    SlideshowBarArea area;
    if (ImGui::Begin(kArea, nullptr, kFlags)) {
        ImGui::BeginGroup();
        area.action = slideshow_bar(look, icons);
        ImGui::EndGroup();
    }
    // Position and size belong to the current window, so they are read before End(), which is
    // called whether or not Begin() returned true.
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    ImGui::End();
    area.rect = ScreenRect{pos.x, pos.y, pos.x + size.x, pos.y + size.y};
    return area;
}

}  // namespace app
