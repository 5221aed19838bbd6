// View commands: moving between pages, zooming, the page layout and full screen. They only change
// view state; the page view scrolls, fits and draws in the following frames.
#include "app/app_state.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/input.h"
#include "view/page_layout.h"
#include "platform/window_requests.h"

namespace app {

namespace {

// Frames drawn again after a page jump, so that the scroll lands once the layout has settled.
constexpr std::uint8_t kJumpRepaintFrames = 12;
// The control bar's hint time is 3 s; a frame just after it hides the bar without input.
constexpr double kFullscreenHintRepaint = 3.2;

struct Row {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};

// The first and last page shown together with `page` (see spread_pages).
Row row_of(const PageLayout& layout, std::uint64_t count, std::uint64_t page) {
    const std::vector<std::uint64_t> pages = spread_pages(layout_flags(layout), count, page);
    return {pages.front(), pages.back()};
}

std::string layout_text(const PageLayout& layout) {
    std::string text = layout.page_by_page ? "Page par page" : "Défilement continu";
    if (layout.two_pages) {
        text += layout.even_left ? ", deux pages côte à côte (page paire à gauche)"
                                 : ", deux pages côte à côte (page impaire à gauche)";
    }
    return text;
}

}  // namespace

// The page movement every navigation ends with.
void AppState::move_to_page(std::uint64_t target) {
    const std::uint64_t count = doc.page_count();
    if (count == 0) return;
    target = std::min(target, count - 1);
    const bool other_page = target != view.current_page;
    follow_page(target);
    if (!other_page) return;
    view.selected_annotation.reset();
    view.text_selection.reset();
}

// Makes a page (clamped) current and asks the page view to bring it into view.
void AppState::go_to_page(std::uint64_t page) { move_to_page(page); }

// Makes the first page current and shows the document's top, wherever the scroll area stood
// for the document shown before.
void AppState::show_first_page() {
    view.current_page = 0;
    view.scroll_request.reset();
    page_view.pending_offset = ViewPoint{};
    view.repaint_frames = kJumpRepaintFrames;
}

// Makes `page` (which exists) current and brings it into view; selections are left alone.
void AppState::follow_page(std::uint64_t page) {
    view.current_page = page;
    view.scroll_request = page;
    view.repaint_frames = kJumpRepaintFrames;
}

// One page forward or back (+1, -1); by one row of the layout in page-by-page mode.
void AppState::step_page(int direction) {
    const std::uint64_t count = doc.page_count();
    if (count == 0) return;
    const std::uint64_t current = std::min(view.current_page, count - 1);
    if (!display.page_layout.page_by_page) {
        if (direction < 0) {
            move_to_page(current > 0 ? current - 1 : 0);
        } else {
            move_to_page(std::min(current + 1, count - 1));
        }
        return;
    }
    const Row row = row_of(display.page_layout, count, current);
    if (direction > 0) {
        move_to_page(row.last + 1 < count ? row.last + 1 : current);
    } else {
        move_to_page(row.first == 0 ? 0 : row_of(display.page_layout, count, row.first - 1).first);
    }
}

// Zooms from the zoom in use by `factor`, leaving any fit mode.
void AppState::zoom_by(float factor) {
    // From the zoom in use: in a fit mode the first step starts from what the screen shows.
    view.zoom = std::clamp(page_view.effective_zoom * factor, kMinZoom, kMaxZoom);
    view.fit_mode = FitMode::None;
    set_status_string(fmt::format("Zoom : {:.0f} %", view.zoom * 100.0f));
}

void AppState::zoom_actual_size() {
    view.zoom = 1.0f;
    view.fit_mode = FitMode::None;
    set_status("Zoom : 100 %");
}

void AppState::set_fit_mode(FitMode mode) {
    view.fit_mode = mode;
    if (mode == FitMode::Width) set_status("Zoom : ajusté à la largeur.");
    if (mode == FitMode::Page) set_status("Zoom : ajusté à la page.");
}

void AppState::set_page_layout(PageLayout layout) {
    display.page_layout = layout;
    move_to_page(view.current_page);  // keeps the current page in view in the new layout
    set_status_string("Affichage : " + layout_text(layout));
}

void AppState::set_fullscreen(Frame& frame, bool on) {
    if (on == display.fullscreen) return;
    display.fullscreen = on;
    display.laser = false;
    display.slideshow_bar_rect.reset();
    if (on) {
        display.fullscreen_saved = FullscreenSavedView{display.page_layout, view.fit_mode, tools.tool};
        display.page_layout.page_by_page = true;
        view.fit_mode = FitMode::Page;
        set_tool(Tool::Hand);
        view.selected_annotation.reset();
        view.text_selection.reset();
        work.key_nudge.reset();
        display.fullscreen_clock.since = frame.input.time;
        move_to_page(view.current_page);
        set_status("Plein écran : survolez le bas de l'écran pour les outils, Échap pour quitter.");
        frame.window.repaint_in(kFullscreenHintRepaint);
    } else if (display.fullscreen_saved) {
        const FullscreenSavedView saved = *display.fullscreen_saved;
        display.page_layout = saved.layout;
        view.fit_mode = saved.fit_mode;
        set_tool(saved.tool);
        move_to_page(view.current_page);
    }
    if (!on) display.fullscreen_saved.reset();
    frame.window.fullscreen = on;
}

}  // namespace app
