#include "organise/search_job.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <variant>

#include "organise/text_page.h"
#include "organise/text_pages_helper.h"
#include "pdf/engine.h"
#include "pdf/engine_document.h"
#include "pdf/text_encoding.h"
#include "pdf/unicode_space.h"
#include "platform/utf8.h"

namespace pdf {

namespace {

// Helper processes for a long document. Each costs its start (the program's loading, the
// document's bytes sent and loaded again: 15-20 ms to its first page here) before its first
// page: below kMinPagesForHelpers pages to read, that start costs more than it saves.
constexpr std::size_t kMinPagesForHelpers = 50;

// Two helpers beside the worker read a 1000-page document in 0.4-0.5x the time of poppler's
// pdftotext (one: 0.65x, three: 0.3x); two leave the other processors to the window's drawing
// (its rasteriser runs on every processor) and to the rest of the machine. A machine of fewer than
// six processors gets fewer.
std::size_t helper_count() {
    const std::size_t processors = std::thread::hardware_concurrency();
    return std::min<std::size_t>(2, processors / 2 > 1 ? processors / 2 - 1 : 0);
}

}  // namespace

struct SearchJob::Lane {
    std::vector<std::size_t> pages;  // in order
    TextPagesHelper helper;
    std::jthread thread;
};

SearchJob::SearchJob(SearchRequest request, std::shared_ptr<KeptText> kept)
    : request_(std::move(request)),
      kept_(std::move(kept)),
      outcomes_(request_.page_count),
      worker_([this](std::stop_token stop) { run(stop); }) {}

SearchJob::~SearchJob() {
    worker_.request_stop();
    if (worker_.joinable()) worker_.join();
    // The worker made the lanes and is gone: they are this thread's to stop.
    for (auto& lane : lanes_) {
        lane->thread.request_stop();
        lane->helper.cancel();
    }
    for (auto& lane : lanes_) {
        if (lane->thread.joinable()) lane->thread.join();
    }
}

SearchJob::News SearchJob::take() {
    std::lock_guard lock(mutex_);
    News news = std::move(news_);
    news_ = News{};
    return news;
}

void SearchJob::wait_for_end(std::chrono::nanoseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [this] { return ended_; });
}

void SearchJob::wait_for_hits(std::chrono::nanoseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [this] { return ended_ || !news_.hits.empty(); });
}

bool SearchJob::ended() {
    std::lock_guard lock(mutex_);
    return ended_;
}

void SearchJob::complete(std::size_t index, std::vector<SearchHit> hits, std::optional<pdf::AppError> error) {
    bool first_hits = false;
    bool finished = false;
    {
        std::lock_guard lock(mutex_);
        if (ended_ || index >= outcomes_.size()) return;
        outcomes_[index] = PageOutcome{true, std::move(hits), std::move(error)};
        const std::size_t before = news_.hits.size();
        while (!ended_ && next_page_ < outcomes_.size() && outcomes_[next_page_].done) {
            PageOutcome& outcome = outcomes_[next_page_++];
            if (outcome.error) {
                news_.error = std::move(outcome.error);
                ended_ = true;
                break;
            }
            for (SearchHit& hit : outcome.hits) {
                if (handed_hits_ == kMaxSearchHits) break;
                news_.hits.push_back(std::move(hit));
                ++handed_hits_;
            }
            outcome.hits = {};
            if (handed_hits_ == kMaxSearchHits) ended_ = true;
        }
        if (next_page_ == outcomes_.size()) ended_ = true;
        if (news_.hits.size() > before && !woken_for_hits_) first_hits = woken_for_hits_ = true;
        finished = news_.finished = ended_;
    }
    changed_.notify_all();
    // Two wakes when the first hits and the end come together: each is its own event.
    if (request_.wake && first_hits) request_.wake();
    if (request_.wake && finished) request_.wake();
}

bool SearchJob::has_room() {
    std::lock_guard lock(kept_mutex_);
    return kept_ && kept_->has_room();
}

void SearchJob::keep(std::size_t index, KeptPage page) {
    std::lock_guard lock(kept_mutex_);
    if (kept_) kept_->keep(index, std::move(page));
}

void SearchJob::search_here(const std::stop_token& stop, std::span<const std::size_t> pages) {
    std::optional<EngineDocument> document;  // loaded for the first page not kept
    for (const std::size_t index : pages) {
        if (stop.stop_requested() || ended()) return;
        std::vector<SearchHit> hits;
        if (const KeptPage* kept = kept_before_[index]) {
            search_kept_page(*kept, index, needle_, request_.match_case, request_.whole_word, hits);
            complete(index, std::move(hits), std::nullopt);
            continue;
        }
        if (!document) {
            auto loaded = EngineDocument::load(request_.bytes);
            if (!loaded) return complete(index, {}, loaded.error());
            document.emplace(std::move(*loaded));
        }
        auto open = load_text_page(*document, index);
        if (!open) return complete(index, {}, open.error());
        std::optional<KeptPage> read;
        if (has_room()) read = read_kept_page(open->text.get());
        if (read) {
            search_kept_page(*read, index, needle_, request_.match_case, request_.whole_word, hits);
            keep(index, std::move(*read));
        } else if (auto searched = search_text_page(open->text.get(), index, needle_, request_.match_case,
                                                    request_.whole_word, hits);
                   !searched) {
            return complete(index, {}, searched.error());
        }
        complete(index, std::move(hits), std::nullopt);
    }
}

void SearchJob::run_lane(const std::stop_token& stop, Lane& lane) {
    // Pages kept before are matched here; the helper reads the others.
    TextPagesRequest asked{{}, needle_, request_.match_case, request_.whole_word, has_room()};
    for (const std::size_t index : lane.pages) {
        if (kept_before_[index]) {
            std::vector<SearchHit> hits;
            search_kept_page(*kept_before_[index], index, needle_, request_.match_case, request_.whole_word, hits);
            complete(index, std::move(hits), std::nullopt);
        } else {
            asked.pages.push_back(static_cast<std::uint32_t>(index));
        }
    }
    const std::size_t answered = lane.helper.run(
        *request_.helper_program, asked, request_.bytes ? *request_.bytes : Bytes{},
        [&](std::uint32_t index, PageAnswer answer) {
            std::vector<SearchHit> hits;
            if (auto* kept = std::get_if<KeptPage>(&answer)) {
                search_kept_page(*kept, index, needle_, request_.match_case, request_.whole_word, hits);
                keep(index, std::move(*kept));
            } else {
                hits = std::move(std::get<std::vector<SearchHit>>(answer));
            }
            complete(index, std::move(hits), std::nullopt);
            return !stop.stop_requested() && !ended();
        });
    // What the helper left is read here: its failure alone loses no page and shows no error.
    std::vector<std::size_t> left;
    for (std::size_t i = answered; i < asked.pages.size(); ++i) left.push_back(asked.pages[i]);
    search_here(stop, left);
}

void SearchJob::run(const std::stop_token& stop) {
    needle_ = trim_unicode_space(platform::utf8_to_utf16(request_.query));
    const std::size_t count = request_.page_count;
    if (needle_.empty() || count == 0) {
        {
            std::lock_guard lock(mutex_);
            ended_ = news_.finished = true;
        }
        changed_.notify_all();
        if (request_.wake) request_.wake();
        return;
    }
    std::vector<std::size_t> unread;
    {
        std::lock_guard lock(kept_mutex_);
        kept_before_.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            kept_before_[i] = kept_ ? kept_->page(i) : nullptr;
            if (!kept_before_[i]) unread.push_back(i);
        }
    }
    // The pages to read are shared out evenly in runs of the document's order; the worker takes
    // the first run, so that the first hits come as soon as without helpers.
    const std::size_t lanes =
        request_.helper_program && unread.size() >= kMinPagesForHelpers ? 1 + helper_count() : 1;
    std::vector<std::size_t> starts{0};  // each run's first page
    for (std::size_t k = 1; k < lanes; ++k) starts.push_back(unread[k * unread.size() / lanes]);
    starts.push_back(count);
    for (std::size_t k = 1; k < lanes; ++k) {
        auto lane = std::make_unique<Lane>();
        for (std::size_t i = starts[k]; i < starts[k + 1]; ++i) lane->pages.push_back(i);
        lanes_.push_back(std::move(lane));
    }
    std::vector<std::size_t> mine;
    for (std::size_t i = 0; i < starts[1]; ++i) mine.push_back(i);
    for (auto& lane : lanes_) {
        try {
            lane->thread = std::jthread([this, &lane = *lane](std::stop_token lane_stop) { run_lane(lane_stop, lane); });
        } catch (const std::system_error&) {
            // No thread for it: its pages are read here, after the worker's own.
            mine.insert(mine.end(), lane->pages.begin(), lane->pages.end());
        }
    }
    search_here(stop, mine);
}

}  // namespace pdf
