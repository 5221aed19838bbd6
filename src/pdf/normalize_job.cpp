#include "pdf/normalize_job.h"

#include <malloc.h>

#include <exception>
#include <system_error>

#include "pdf/normalize.h"

namespace pdf {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

NormalizeJob::NormalizeJob(SharedBytes bytes) {
    auto work = [bytes](std::stop_token stop) -> Outcome {
        const auto start = Clock::now();
        Outcome outcome;
        try {
            outcome.bytes = normalize::normalize_document(*bytes, stop, &outcome.page_tree_rebuilt);
        } catch (const std::exception&) {
            // Out of memory on a hostile file: the bytes as read stay the document's.
            outcome.bytes.reset();
            outcome.page_tree_rebuilt = false;
        }
        outcome.duration = Clock::now() - start;
        // The object model's hundreds of megabytes for a large file were freed in this thread's
        // own arena, which the allocator keeps for the thread: hand them back to the system, or
        // they stay resident beside whatever the main thread needs next (a save's rewrite).
        ::malloc_trim(0);
        return outcome;
    };
    std::packaged_task<Outcome(std::stop_token)> task(work);
    result_ = task.get_future();
    try {
        worker_ = std::jthread(std::move(task));
    } catch (const std::system_error&) {
        // No thread to be had: the moved-from task may be gone, so run the work directly.
        std::promise<Outcome> promise;
        result_ = promise.get_future();
        promise.set_value(work(std::stop_token{}));
    }
}

bool NormalizeJob::finished() const {
    return outcome_.has_value() ||
           (result_.valid() && result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

std::optional<Bytes> NormalizeJob::take() {
    if (!outcome_ && result_.valid()) outcome_ = result_.get();
    if (!outcome_) return std::nullopt;
    return std::exchange(outcome_->bytes, std::nullopt);
}

std::chrono::steady_clock::duration NormalizeJob::duration() const {
    return outcome_ ? outcome_->duration : Clock::duration{};
}

}  // namespace pdf
