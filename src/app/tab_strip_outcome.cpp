// What the tab strip reported, applied after its panel: switching during a page drag, detaching a
// tab dragged out of the strip, switching, detaching and closing.
#include "app/app_state.h"

#include "controls/tab_strip.h"
#include "organise/documents_building.h"
#include "platform/input.h"

namespace app {

namespace {

// Seconds dragged pages must rest over another tab before it opens.
constexpr double kDropSwitchDelay = 0.35;
// How far below the strip a released title detaches its tab, points.
constexpr float kDetachDistance = 40.0f;

}  // namespace

// Applies what the tab strip reported in this frame, in order: pages dragged over another tab
// for more than 0.35 s switch to it (and nothing else is applied); a title dragged out of the
// window or more than 40 points below the strip detaches its tab; a click switches; a detach
// request moves the tab into a new window; otherwise a close request closes the tab, asking
// first when it has unsaved changes.
void AppState::apply_tab_strip_outcome(const TabStripOutcome& outcome, const platform::FrameInput& input) {
    if (outcome.drop_target && *outcome.drop_target != tabs.active) {
        const std::size_t target = *outcome.drop_target;
        if (!tab_bar.hover || tab_bar.hover->tab != target) {
            tab_bar.hover = TabBarState::Hover{target, input.time};
        } else if (input.time - tab_bar.hover->since > kDropSwitchDelay) {
            tab_bar.hover.reset();
            std::optional<pdf::PageDragState> drag = std::exchange(pages_panel.page_drag, std::nullopt);
            if (drag && !drag->extracted) {
                // The pages travel as a PDF of their own: the document they come from is about to
                // be stored away.
                auto bytes = organise::extract_pages(doc, std::vector<std::size_t>(drag->pages.begin(), drag->pages.end()));
                if (!bytes) {
                    show_error("Extraction impossible : " + bytes.error().message());
                    return;
                }
                drag->extracted = std::move(*bytes);
            }
            switch_tab(target);
            panels.left = true;
            view.left_panel_tab = LeftPanelTab::Pages;
            // The tab's selection is brought up to date first, so that its check does not take
            // the drag for one of an older state of this document.
            check_page_selection();
            pages_panel.page_drag = std::move(drag);
            return;
        }
    } else {
        tab_bar.hover.reset();
    }

    std::optional<std::size_t> detach = outcome.detach_request;
    if (outcome.released &&
        (!input.pointer || input.pointer->y > tab_bar.rect.bottom + kDetachDistance)) {
        detach = outcome.released;
    }
    if (outcome.clicked) switch_tab(*outcome.clicked);
    if (detach) {
        if (*detach < tabs.slots.size() && tabs.slots.size() >= 2) detach_tab(*detach);
    } else if (outcome.close_request && *outcome.close_request < tabs.slots.size()) {
        request_close_tab(*outcome.close_request);
    }
}

}  // namespace app
