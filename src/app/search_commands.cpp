// Searching the active tab's document and stepping through its hits.
#include "app/app_state.h"

#include <fmt/format.h>

#include "organise/text_page.h"

namespace app {

namespace {

bool blank(std::string_view text) { return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos; }

}  // namespace

void AppState::run_search() {
    search_section_shown = true;
    view.search_results.clear();
    last_search_query = search_text;
    search_run = true;
    view.shown_search_result.reset();
    reveal_search_result.reset();
    search_progress = SearchProgress{search_text, match_case, whole_word, 0, doc.generation()};
    continue_search(kSearchSlice);
}

void AppState::continue_search(std::chrono::nanoseconds budget) {
    if (!search_progress) return;
    SearchProgress& progress = *search_progress;
    if (progress.generation != doc.generation()) {
        stop_search();
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + budget;
    const std::uint64_t count = doc.page_count();
    // The document trims the query itself; an empty one finds nothing.
    const bool searching = !blank(progress.query);
    do {
        if (!searching || progress.next_page >= count || view.search_results.size() >= pdf::kMaxSearchHits) break;
        auto found = doc.find_text_on_page(progress.next_page, progress.query, progress.match_case,
                                           progress.whole_word, view.search_results);
        if (!found) {
            stop_search();
            show_error("Recherche impossible : " + found.error().message());  // the hits found stay
            return;
        }
        ++progress.next_page;
        if (!view.shown_search_result && !view.search_results.empty()) show_search_result(0);
    } while (std::chrono::steady_clock::now() < deadline);
    const bool done = !searching || progress.next_page >= count || view.search_results.size() >= pdf::kMaxSearchHits;
    if (!done) return;
    stop_search();
    if (view.search_results.empty()) {
        set_status("Aucun résultat.");
    } else {
        set_status_string(fmt::format("{} résultat(s).", view.search_results.size()));
    }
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
        if (!blank(search_text) && !search_progress) run_search();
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
