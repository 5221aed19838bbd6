// Searching the active tab's document and stepping through its hits.
#include "app/app_state.h"

#include <fmt/format.h>

namespace app {

namespace {

bool blank(std::string_view text) { return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos; }

}  // namespace

void AppState::run_search() {
    search_section_shown = true;
    // The document trims the query itself; an empty one finds nothing.
    auto hits = doc.find_text(search_text, match_case, whole_word);
    if (!hits) {
        show_error("Recherche impossible : " + hits.error().message());  // earlier hits stay
        return;
    }
    view.search_results = std::move(*hits);
    last_search_query = search_text;
    search_run = true;
    view.shown_search_result.reset();
    reveal_search_result.reset();
    if (view.search_results.empty()) {
        set_status("Aucun résultat.");
        return;
    }
    show_search_result(0);
    set_status_string(fmt::format("{} résultat(s).", view.search_results.size()));
}

void AppState::show_search_result(std::uint64_t index) {
    if (index >= view.search_results.size()) return;
    view.shown_search_result = index;
    const std::uint64_t page = view.search_results[index].page;
    if (page_layout.page_by_page) {
        move_to_page(page);
    } else {
        // Continuous layout: the page view scrolls to the hit itself; an earlier jump still
        // waiting must not take the view elsewhere.
        view.scroll_request.reset();
    }
    if (!page_layout.page_by_page && page != view.current_page) {
        view.current_page = page;
        view.selected_annotation.reset();
        view.text_selection.reset();
    }
    view.repaint_frames = 12;
    reveal_search_result = index;
}

void AppState::step_search_result(int direction) {
    const std::uint64_t count = view.search_results.size();
    if (count == 0) {
        if (!blank(search_text)) run_search();
        return;
    }
    std::uint64_t next = 0;
    if (view.shown_search_result) {
        next = direction > 0 ? (*view.shown_search_result + 1) % count
                             : (*view.shown_search_result + count - 1) % count;
    } else {
        next = direction > 0 ? 0 : count - 1;
    }
    show_search_result(next);
    set_status_string(fmt::format("Résultat {}/{}.", next + 1, count));
}

}  // namespace app
