// Searching the active tab's document and stepping through its hits.
#include "app/app_state.h"

#include <fmt/format.h>

#include "organise/text_page.h"
#include "platform/window.h"

namespace app {

namespace {

// How long the frame that starts a search waits for the worker's first hits: enough for a hit on
// the first pages to be drawn by that frame already, little beside a frame's own time.
constexpr auto kFirstHitWait = std::chrono::milliseconds(5);

bool blank(std::string_view text) { return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos; }

// The status at the end of a search: the count, or that the list stopped at its limit.
std::string found_text(std::size_t count) {
    if (count >= pdf::kMaxSearchHits) return fmt::format("{} premiers résultats.", count);
    return fmt::format("{} résultat(s).", count);
}

}  // namespace

// Starts searching the search field's text in the whole document on a worker, replacing the
// tab's hits; the first hit is shown as soon as it arrives.
void AppState::run_search() {
    search.section_shown = true;
    stop_search();  // the worker of the search before stops first: it may be filling the kept text
    search.ran = true;
    if (blank(search.text)) {
        // The document trims the query itself: an empty one finds nothing.
        found_nothing(search.text);
        return;
    }
    auto bytes = doc.snapshot();
    if (!bytes) {
        show_error("Recherche impossible : " + bytes.error().message());
        return;
    }
    if (!work.kept_search_text || work.kept_search_text->generation != doc.generation()) {
        work.kept_search_text = TabWork::KeptSearchText{doc.generation(), std::make_shared<pdf::KeptText>(doc.page_count())};
    }
    // The worker wakes the window for its first hits and its end: they are drawn without waiting
    // for the next of the frames the search asks for.
    pdf::SearchRequest request{std::move(*bytes), doc.page_count(), search.text, search.match_case, search.whole_word,
                               [] { platform::Window::wake(); }, search.helper_program};
    work.search_progress = TabWork::SearchProgress{doc.generation(),
                                     std::make_unique<pdf::SearchJob>(std::move(request), work.kept_search_text->pages),
                                     search.text, false};
    work.search_progress->job->wait_for_hits(kFirstHitWait);
    continue_search(std::chrono::nanoseconds(0));
}

// Takes the hits the search in progress found, waiting up to `wait` for it to end; at its end
// the status line gives the count. A changed document stops it (hits not yet taken are
// dropped: they belong to the state before); a page that cannot be searched stops it with
// the error shown, keeping the hits.
void AppState::continue_search(std::chrono::nanoseconds wait) {
    if (!work.search_progress) return;
    if (work.search_progress->generation != doc.generation()) {
        stop_search();
        return;
    }
    if (wait > std::chrono::nanoseconds(0)) work.search_progress->job->wait_for_end(wait);
    pdf::SearchJob::News news = work.search_progress->job->take();
    if (!news.hits.empty() && !work.search_progress->found) {
        // The first hit of this search: the hits of the one before give way.
        work.search_progress->found = true;
        view.search_results.clear();
        view.shown_search_result.reset();
        search.reveal_result.reset();
        search.last_query = work.search_progress->query;
    }
    for (pdf::SearchHit& hit : news.hits) view.search_results.push_back(std::move(hit));
    if (!view.shown_search_result && !view.search_results.empty()) show_search_result(0);
    if (!news.finished) return;
    const bool found = work.search_progress->found;
    const std::string query = std::move(work.search_progress->query);
    stop_search();
    if (news.error) {
        show_error("Recherche impossible : " + news.error->message());  // the hits shown stay
    } else if (!found) {
        found_nothing(query);
    } else {
        set_status_string(found_text(view.search_results.size()));
    }
}

// A search without a hit: the hits of an earlier word go, so that the list never shows them
// under the word just searched.
void AppState::found_nothing(const std::string& query) {
    view.search_results.clear();
    view.shown_search_result.reset();
    search.reveal_result.reset();
    search.last_query = query;
    set_status("Aucun résultat.");
}

void AppState::show_search_result(std::uint64_t index) {
    if (index >= view.search_results.size()) return;
    view.shown_search_result = index;
    const std::uint64_t page = view.search_results[index].page;
    if (display.page_layout.page_by_page) {
        move_to_page(page);
    } else {
        // Continuous layout: the page view scrolls to the hit itself; an earlier jump still
        // waiting must not take the view elsewhere.
        view.scroll_request.reset();
    }
    if (!display.page_layout.page_by_page && page != view.current_page) {
        view.current_page = page;
        view.selected_annotation.reset();
        view.text_selection.reset();
    }
    view.repaint_frames = 12;
    search.reveal_result = index;
}

void AppState::step_search_result(int direction) {
    const std::uint64_t count = view.search_results.size();
    if (count == 0) {
        if (!blank(search.text) && !work.search_progress) run_search();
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
