/*
 * Draws the tab strip and the two side panels, then applies what the user did in them to AppState.
 * A view gathers the state its widget needs, the widget returns an outcome, and the code here
 * carries that outcome out in a fixed order. The panels are drawn in turn against
 * state.page_view.area, which makes the order of calls part of the layout. Two values outlive a
 * frame: pages_panel.page_drag links a page drag to the tab strip, and search.request asks for the
 * search section until the focus has been taken.
 */
#include "app/window_panels.h"

#include <algorithm>
#include <utility>

#include <imgui.h>

#include <fmt/format.h>

#include "app/properties_panel.h"
#include "controls/left_panel.h"
#include "controls/pages_panel.h"
#include "controls/search_panel.h"
#include "controls/side_panels.h"
#include "controls/tab_strip.h"
#include "platform/input.h"
#include "platform/window_requests.h"
#include "view/page_layout.h"

namespace app {

namespace {

// ============================================================================================
// The pages panel

// The page view moved by dragging over an unselected thumbnail: the point of the page under the
// pointer (less the grab offset) is centred.
void drag_page_view(AppState& state, std::uint64_t page, ViewPoint normalised) {
    const PageViewState& pv = state.page_view;
    const auto laid = std::find_if(pv.page_rects.begin(), pv.page_rects.end(),
                                   [page](const LaidOutPage& p) { return p.page == page; });
    if (laid == pv.page_rects.end()) {
        state.panel_go_to_page(page);
        return;
    }
    const ViewRect& r = laid->rect;
    // A fraction of the page becomes a content position, and half the viewport is taken off to get
    // the offset of the view's corner. With x0 = 100, a page 600 wide, normalised.x = 0.5 and a
    // viewport 800 wide: 100 + 300 - 400 = 0.
    const ViewPoint target{r.x0 + normalised.x * r.width() - pv.viewport_size.x / 2,
                           r.y0 + normalised.y * r.height() - pv.viewport_size.y / 2};
    // Near an edge the target can lie outside the content (a point at 100 in that viewport gives
    // -300), hence the clamp.
    state.page_view.pending_offset = clamp_offset(target, pv.viewport_size, pv.content_size);
}

// The pages dragged in the panel, released.
void drop_pages(AppState& state, PageDrop drop, std::uint64_t index) {
    // Needs a drag in progress. Moving the value out leaves the optional engaged, so the reset is
    // what ends the drag; it comes before the switch so that every outcome, Nowhere included,
    // finishes it.
    pdf::PageDragState drag = std::move(*state.pages_panel.page_drag);
    state.pages_panel.page_drag.reset();
    switch (drop) {
        case PageDrop::Nowhere: break;
        case PageDrop::NewTab:
            if (drag.extracted) {
                state.open_pdf_bytes_in_tab(std::move(*drag.extracted), drag.pages.size());
            } else {
                state.extract_pages_to_tab(std::vector<std::size_t>(drag.pages.begin(), drag.pages.end()));
            }
            break;
        case PageDrop::NotContiguous:
            state.set_status("Seules des pages contiguës peuvent être déplacées dans le volet.");
            break;
        case PageDrop::At: state.drop_dragged_pages(drag, index); break;
    }
}

// The outcome is taken by value so that its parts can be moved into the state. The first four
// fields are written back on every call; the others act only when reported. The order matters: the
// selection is stored before the drag that copies it, and a drag is ended or dropped after the
// line that may start it.
void apply_pages_panel(AppState& state, PagesPanelOutcome outcome, Frame& frame) {
    PagesPanelState& panel = state.pages_panel;
    panel.thumbnail_width = outcome.thumbnail_width;
    panel.scroll_key = outcome.scroll_key;
    panel.rubber_band = std::move(outcome.rubber_band);
    panel.grid_record = outcome.grid_record;
    if (outcome.selection) {
        state.view.page_selection = std::move(outcome.selection->pages);
        state.view.page_selection_anchor = outcome.selection->anchor;
    }
    if (outcome.clicked) state.view.page_selection_revision = state.doc.revision();
    // Copies the selection just stored above, so a drag that starts together with a change of
    // selection carries the new pages. Nothing is extracted yet, hence nullopt.
    if (outcome.start_page_drag) panel.page_drag = pdf::PageDragState{state.view.page_selection, std::nullopt};
    if (outcome.start_thumbnail_drag) {
        const std::uint64_t page = *outcome.start_thumbnail_drag->page;
        if (state.view.current_page != page) {
            state.view.current_page = page;
            state.view.selected_annotation.reset();
        }
        state.work.thumbnail_drag =
            TabWork::ThumbnailDrag{outcome.start_thumbnail_drag->grab_x, outcome.start_thumbnail_drag->grab_y, {page}};
    }
    if (outcome.end_thumbnail_drag) state.work.thumbnail_drag.reset();
    if (outcome.view_drag) drag_page_view(state, outcome.view_drag->first, outcome.view_drag->second);
    if (outcome.drop) drop_pages(state, *outcome.drop, outcome.drop_index);
    if (outcome.go_to) state.panel_go_to_page(*outcome.go_to);
    if (outcome.command) state.run_thumbnail_command(outcome.command->first, outcome.command->second);
    if (outcome.repaint) frame.window.repaint();
    if (outcome.continue_work) frame.window.continue_work();
}

void pages_view(AppState& state, Frame& frame, const PanelPalette& palette) {
    const std::size_t count = state.doc.page_count();
    if (state.view.thumbnail_slots.size() != count) state.view.thumbnail_slots.resize(count);
    state.check_page_selection();
    std::optional<ThumbnailGrab> thumbnail_drag;
    if (const auto& drag = state.work.thumbnail_drag) {
        // The look needs only the first dragged page; an empty list gives a grab without a page
        // rather than no grab.
        thumbnail_drag = ThumbnailGrab{drag->pages.empty() ? std::nullopt : std::optional(drag->pages.front()),
                                       drag->grab_x, drag->grab_y};
    }
    std::optional<std::uint64_t> copied_pages;
    if (state.clipboards.copied_pages) copied_pages = state.clipboards.copied_pages->count;
    const PagesPanelLook look{state.doc,
                              state.view.thumbnail_slots,
                              state.page_view,
                              state.display.page_layout,
                              state.view.current_page,
                              !state.view.page_textures.empty(),
                              {state.view.page_selection, state.view.page_selection_anchor},
                              thumbnail_drag,
                              state.pages_panel,
                              state.tab_bar,
                              copied_pages,
                              state.icons,
                              state.config.dark_theme};
    apply_pages_panel(state, pages_panel(look, frame.input, palette), frame);
}

// ============================================================================================
// The left panel's other views

void outline_view(AppState& state) {
    const std::vector<pdf::OutlineEntry>& entries = state.work.side_lists.outline(state.doc);
    // The app:: prefix selects the widget in the enclosing namespace; the bare name would find
    // this one-argument function.
    const OutlineOutcome outcome = app::outline_view(entries, state.view.current_page);
    if (outcome.bookmark) {
        const std::uint64_t page = state.view.current_page;
        std::optional<BookmarkParent> parent;
        if (const auto& under = outcome.bookmark->parent) parent = BookmarkParent{under->index_path, under->title};
        // Pages count from 0 in the state and from 1 on screen: page 4 is proposed as "Page 5",
        // while the draft keeps 4.
        state.open_dialog(Dialog(Dialog::Bookmark{BookmarkDraft{fmt::format("Page {}", page + 1), parent, page}}));
    }
    if (!outcome.clicked) return;
    // A copy: following it may read the document again and rebuild the list.
    const pdf::OutlineEntry entry = entries[*outcome.clicked];
    if (entry.target_page) {
        // The status text below reads current_page after this call, so it shows the page actually
        // reached, counted from 1.
        state.go_to_page(static_cast<std::uint64_t>(*entry.target_page));
        // A success replaces whatever an earlier click said (a bookmark whose page is gone).
        state.set_status_string(fmt::format("Signet : page {}.", state.view.current_page + 1));
    } else if (entry.leads_elsewhere) {
        state.set_status("Destination de signet non prise en charge dans cette version.");
    } else {
        // Its page was deleted (the bookmark lost its destination with it) or was never there.
        state.set_status("La page de ce signet n'existe plus.");
    }
}

void comments_view(AppState& state) {
    const std::vector<CommentRow>& rows = state.work.side_lists.comments(state.doc);
    const auto clicked = app::comments_view(rows, state.view.current_page, state.view.selected_annotation);
    if (!clicked) return;
    // A copy: selecting may read the document again and rebuild the list.
    const CommentRow row = rows[*clicked];
    state.view.current_page = row.page;
    state.view.scroll_request = row.page;
    state.view.repaint_frames = 12;
    state.select_annotation(row.page, row.record);
}

void left_panel_body(AppState& state, Frame& frame, const PanelPalette& palette) {
    panel_section_heading("Navigation", palette);
    // The tab is stored before the switch, so a click shows its view in the same frame.
    if (const auto tab = left_panel_tabs(state.view.left_panel_tab, palette)) state.view.left_panel_tab = *tab;
    ImGui::Dummy(ImVec2(0, 4));
    ImGui::Separator();
    switch (state.view.left_panel_tab) {
        case LeftPanelTab::Pages: pages_view(state, frame, palette); break;
        case LeftPanelTab::Outline: outline_view(state); break;
        case LeftPanelTab::Comments: comments_view(state); break;
    }
}

// ============================================================================================
// The right panel

void apply_search(AppState& state, const SearchOutcome& outcome) {
    // Cleared first and possibly raised again below: when focus_taken and keep_focus come
    // together, request ends up true.
    if (outcome.focus_taken) state.search.request = false;
    if (outcome.run) {
        state.run_search();
    } else if (outcome.step != 0) {
        state.step_search_result(outcome.step);
    }
    if (outcome.keep_focus) state.search.request = true;
    if (outcome.close) {
        state.stop_search();
        state.view.search_results.clear();
        state.view.shown_search_result.reset();
        state.search.reveal_result.reset();
        state.search.section_shown = false;
    }
    if (outcome.clicked) state.show_search_result(*outcome.clicked);
}

void right_panel_body(AppState& state, Frame& frame, const PanelPalette& palette) {
    // A negative width is measured from the right edge: -1 stretches widgets to one pixel short of
    // it. The matching pop must run on every path.
    ImGui::PushItemWidth(-1);
    if (state.search.section_shown) {
        const SearchHits hits{state.view.search_results, state.view.shown_search_result};
        apply_search(state, search_section(state.search, hits, frame.input, palette));
    }
    properties_panel(state, frame, palette);
    ImGui::PopItemWidth();
}

// One side: the panel with its body, then its splitter and handle.
template <typename Body>
void side_panel(AppState& state, PanelSide side, bool& shown, float& width, Body&& body) {
    const ScreenRect before = state.page_view.area;
    width = side_panel_width(side, width);
    // The area was copied above because end_side_panel takes both the earlier one and the current
    // one. The body runs only when begin_side_panel says so, but end_side_panel is called either
    // way, as a hidden panel still needs the toggle that shows it again.
    if (begin_side_panel(state.page_view.area, side, shown, width)) body();
    const SidePanelOutcome outcome = end_side_panel(before, state.page_view.area, side, shown, width);
    width = outcome.width;
    if (outcome.toggle) shown = !shown;
}

}  // namespace

void show_tab_bar(AppState& state, Frame& frame, pdf::Rgba accent) {
    const bool page_drag = state.pages_panel.page_drag.has_value();
    TabBarState& bar = state.tab_bar;
    if (!bar.shown) {
        const TabStripOutcome outcome = tab_bar_hidden_panel(state.page_view.area, state.tabs.slots.size());
        bar.rect = outcome.strip_rect;
        // No tabs are drawn here, so a drop target or hover left from the full strip has to be
        // forgotten.
        bar.dragged_pages_over_tab.reset();
        bar.hover.reset();
        paint_tab_drop_highlight(bar.rect, page_drag, false, frame.input.pointer, accent);
        if (outcome.show) bar.shown = true;
        return;
    }
    std::vector<std::string> titles;
    titles.reserve(state.tabs.slots.size());
    for (std::size_t i = 0; i < state.tabs.slots.size(); ++i) {
        const Document* document = state.tab_document(i);
        // A tab without a document still gets an entry, an empty one, so that titles and slots
        // share the same indexes.
        titles.push_back(document != nullptr ? tab_title(*document) : std::string());
    }
    const TabStripLook look{titles, state.tabs.active, state.config.dark_theme, page_drag, frame.input.pointer, accent};
    const TabStripOutcome outcome = tab_bar_panel(state.page_view.area, look);
    bar.rect = outcome.strip_rect;
    // Kept in the state because pages_view hands tab_bar to the pages panel, which can tell from
    // it that dragged pages are over a tab.
    bar.dragged_pages_over_tab = outcome.drop_target;
    paint_tab_drop_highlight(bar.rect, page_drag, bar.dragged_pages_over_tab.has_value(), frame.input.pointer, accent);
    if (outcome.hide) bar.shown = false;
    state.apply_tab_strip_outcome(outcome, frame.input);
}

void side_panels(AppState& state, Frame& frame, const PanelPalette& palette) {
    // Opens the right panel and its search section before either is drawn, so the section appears
    // in this frame. The request stays raised until apply_search sees focus_taken, so both are
    // forced open until then.
    if (state.search.request) {
        state.panels.right = true;
        state.search.section_shown = true;
    }
    // Left first: the right panel is given the area as the left one leaves it.
    side_panel(state, PanelSide::Left, state.panels.left, state.panels.left_width,
               [&] { left_panel_body(state, frame, palette); });
    side_panel(state, PanelSide::Right, state.panels.right, state.panels.right_width,
               [&] { right_panel_body(state, frame, palette); });
}

}  // namespace app
