#pragma once
// A text search of a whole document on a worker thread, over an engine document of its own
// loaded from the bytes of the state searched: the window stays responsive and the hits arrive
// page by page, the first as soon as it is found. Pages whose text is kept (kept_text.h) are
// matched without the engine; the others are read by the engine and, budget allowing, kept for
// the next search of the same state. Engine calls take the engine lock one call at a time, as
// everywhere else.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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
    // Called on the worker when the first hits are ready and when the search ends (none: never),
    // so that a window waiting for input draws them at once rather than at its next frame.
    std::function<void()> wake;
};

class SearchJob {
public:
    // What arrived since the last take.
    struct News {
        std::vector<SearchHit> hits;
        bool finished = false;          // every page searched, or the hit limit reached, or failed
        std::optional<AppError> error;  // the page that could not be searched; the search stopped there
    };

    // Starts at once. `kept` (null for none) is the kept text of the same state.
    SearchJob(SearchRequest request, std::shared_ptr<KeptText> kept);
    // Stops the worker and waits for it: at most the page it is reading.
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
    void run(const std::stop_token& stop, SearchRequest request);
    // Adds a page's hits (and the end, and an error) to what the next take hands over.
    void publish(std::vector<SearchHit> hits, bool finished, std::optional<AppError> error);

    std::shared_ptr<KeptText> kept_;
    std::function<void()> wake_;
    bool woken_for_hits_ = false;  // the worker's own
    std::mutex mutex_;
    std::condition_variable changed_;
    News news_;
    bool ended_ = false;
    std::jthread worker_;  // last: stopped and joined before the rest goes
};

}  // namespace pdf
