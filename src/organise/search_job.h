#pragma once
// A text search of a whole document on a worker thread, over an engine document of its own
// loaded from the bytes of the state searched: the window stays responsive and the hits arrive
// page by page, in the document's order, the first as soon as it is found. Pages whose text is
// kept (kept_text.h) are matched without the engine; the others are read by the engine and, budget
// allowing, kept for the next search of the same state.
//
// Every engine call in a process takes the one engine lock, so one process reads one page at a
// time. A long document is therefore shared out: the worker reads its first pages here, and
// helper processes (this program in its text-pages mode, text_pages_serve.h), each with an engine
// of its own, read the later ones side by side; their pages' text comes back to be matched and
// kept here. A helper that fails leaves its pages to be read here.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "organise/kept_text.h"
#include "organise/search_hit.h"
#include "pdf/app_error.h"
#include "pdf/bytes.h"

namespace pdf {

struct SearchRequest {
    SharedBytes bytes;        // the document's state searched
    std::size_t page_count = 0;
    std::string query;        // trimmed by the search; an empty query finds nothing
    bool match_case = false;
    bool whole_word = false;
    // Called on a search thread when the first hits are ready and when the search ends (none: never),
    // so that a window waiting for input draws them at once rather than at its next frame.
    std::function<void()> wake;
    // The program run as text-pages helper (this program's own image); none: every page is read
    // by the worker.
    std::optional<std::filesystem::path> helper_program;
};

class SearchJob {
public:
    // What arrived since the last take.
    struct News {
        std::vector<SearchHit> hits;
        bool finished = false;          // every page searched, or the hit limit reached, or failed
        std::optional<pdf::AppError> error;  // the page that could not be searched; the search stopped there
    };

    // Starts at once. `kept` (null for none) is the kept text of the same state.
    SearchJob(SearchRequest request, std::shared_ptr<KeptText> kept);
    // Stops the search and waits for it: the worker's page being read; helpers are killed.
    ~SearchJob();
    SearchJob(const SearchJob&) = delete;
    SearchJob& operator=(const SearchJob&) = delete;

    // Takes what arrived, without waiting.
    News take();
    // Waits until the search has finished or `timeout` has passed.
    void wait_for_end(std::chrono::nanoseconds timeout);
    // Waits until hits not yet taken are there, the search has finished or `timeout` has passed.
    void wait_for_hits(std::chrono::nanoseconds timeout);

private:
    // One page's outcome, held until every page before it is handed over.
    struct PageOutcome {
        bool done = false;
        std::vector<SearchHit> hits;
        std::optional<pdf::AppError> error;
    };
    // Pages read by a helper process, and the thread that runs it.
    struct Lane;

    void run(const std::stop_token& stop);
    void run_lane(const std::stop_token& stop, Lane& lane);
    // Searches `pages` in order here, reading those not kept with an engine document of its own;
    // stops at the first page that cannot be read, with its error.
    void search_here(const std::stop_token& stop, std::span<const std::size_t> pages);
    // Keeps a page's text for the next search, budget allowing.
    bool has_room();
    void keep(std::size_t index, KeptPage page);
    // Records a page's outcome and hands over every outcome now in order; the end comes after the
    // last page, the first error or the hit limit.
    void complete(std::size_t index, std::vector<SearchHit> hits, std::optional<pdf::AppError> error);
    bool ended();

    SearchRequest request_;
    std::u16string needle_;
    std::shared_ptr<KeptText> kept_;
    std::mutex kept_mutex_;                      // over kept_: the worker and the lanes keep pages
    std::vector<const KeptPage*> kept_before_;   // kept before this search; set before any lane starts
    std::vector<std::unique_ptr<Lane>> lanes_;   // made by the worker before it searches
    std::mutex mutex_;
    std::condition_variable changed_;
    News news_;
    std::vector<PageOutcome> outcomes_;
    std::size_t next_page_ = 0;   // the first page not handed over yet
    std::size_t handed_hits_ = 0;
    bool woken_for_hits_ = false;
    bool ended_ = false;
    std::jthread worker_;  // last: stopped and joined before the rest goes
};

}  // namespace pdf
