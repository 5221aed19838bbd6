#include "organise/search_job.h"

#include <utility>

#include "organise/text_page.h"
#include "pdf/engine.h"
#include "pdf/engine_document.h"
#include "pdf/text_encoding.h"
#include "pdf/unicode_space.h"
#include "platform/utf8.h"

namespace pdf {

namespace {

// One page of the searched document and its text page, open together; the text page closes first.
struct OpenTextPage {
    PageHandle page;
    TextPageHandle text;
};

Result<OpenTextPage> open_text_page(const EngineDocument& document, std::size_t index) {
    PageHandle page(engine().FPDF_LoadPage(document.handle(), static_cast<int>(index)));
    if (!page) return fail(engine_error("ouverture d'une page"));
    TextPageHandle text(engine().FPDFText_LoadPage(page.get()));
    if (!text) return fail(engine_error("lecture du texte de la page"));
    return OpenTextPage{std::move(page), std::move(text)};
}

}  // namespace

SearchJob::SearchJob(SearchRequest request, std::shared_ptr<KeptText> kept)
    : kept_(std::move(kept)),
      wake_(std::move(request.wake)),
      worker_([this](std::stop_token stop, SearchRequest r) { run(stop, std::move(r)); }, std::move(request)) {}

SearchJob::~SearchJob() {
    worker_.request_stop();
    if (worker_.joinable()) worker_.join();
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

void SearchJob::publish(std::vector<SearchHit> hits, bool finished, std::optional<AppError> error) {
    const bool first_hits = !hits.empty() && !woken_for_hits_;
    {
        std::lock_guard lock(mutex_);
        for (SearchHit& hit : hits) news_.hits.push_back(std::move(hit));
        if (error) news_.error = std::move(error);
        if (finished) news_.finished = ended_ = true;
    }
    changed_.notify_all();
    if (first_hits) woken_for_hits_ = true;
    if (wake_ && (first_hits || finished)) wake_();
}

void SearchJob::run(const std::stop_token& stop, SearchRequest request) {
    const std::u16string needle = trim_unicode_space(platform::utf8_to_utf16(request.query));
    std::optional<EngineDocument> document;  // loaded for the first page not kept
    // Every hit so far: the searches of a page count them, so that the limit holds over the whole
    // document. Each page's own hits are handed over as soon as the page is done.
    std::vector<SearchHit> hits;
    for (std::size_t index = 0; index < request.page_count && !needle.empty() && hits.size() < kMaxSearchHits;
         ++index) {
        if (stop.stop_requested()) return;
        const std::size_t found = hits.size();
        if (const KeptPage* kept = kept_ ? kept_->page(index) : nullptr) {
            search_kept_page(*kept, index, needle, request.match_case, request.whole_word, hits);
        } else {
            if (!document) {
                auto loaded = EngineDocument::load(request.bytes);
                if (!loaded) {
                    publish({}, true, loaded.error());
                    return;
                }
                document.emplace(std::move(*loaded));
            }
            auto open = open_text_page(*document, index);
            if (!open) {
                publish({}, true, open.error());
                return;
            }
            std::optional<KeptPage> read;
            if (kept_ && kept_->has_room()) read = read_kept_page(open->text.get());
            if (read) {
                search_kept_page(*read, index, needle, request.match_case, request.whole_word, hits);
                kept_->keep(index, std::move(*read));
            } else if (auto searched = search_text_page(open->text.get(), index, needle, request.match_case,
                                                        request.whole_word, hits);
                       !searched) {
                publish({}, true, searched.error());
                return;
            }
        }
        if (hits.size() > found) {
            publish(std::vector<SearchHit>(hits.begin() + static_cast<std::ptrdiff_t>(found), hits.end()), false,
                    std::nullopt);
        }
    }
    publish({}, true, std::nullopt);
}

}  // namespace pdf
