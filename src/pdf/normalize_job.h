#pragma once
// Normalisation of a document's bytes on a worker thread, so that a file is shown as soon as the
// engine has loaded it as read. qpdf needs no engine lock, so the worker runs beside the frames;
// the document swaps the result in between frames, or waits for it before its first change.

#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "pdf/bytes.h"

namespace pdf {

class NormalizeJob {
public:
    // Starts normalising `bytes` (kept alive by the job). Should no thread be available, the work
    // is done here and now.
    explicit NormalizeJob(SharedBytes bytes);
    // Asks the worker to give up (it looks between pages) and waits for it.
    ~NormalizeJob() = default;
    NormalizeJob(const NormalizeJob&) = delete;
    NormalizeJob& operator=(const NormalizeJob&) = delete;

    // True once the worker has finished; never waits.
    bool finished() const;
    // Waits for the worker, then gives its result once: the normalised bytes, or nothing when the
    // file needed no change or could not be read (the bytes as read then stay the document's).
    std::optional<Bytes> take();
    // Whether the normalisation rebuilt a broken page tree (the pages may then differ from those
    // of the bytes as read); false until it has finished.
    bool page_tree_rebuilt() const { return outcome_ && outcome_->page_tree_rebuilt; }
    // How long the normalisation itself took; zero until it has finished.
    std::chrono::steady_clock::duration duration() const;

private:
    struct Outcome {
        std::optional<Bytes> bytes;
        bool page_tree_rebuilt = false;
        std::chrono::steady_clock::duration duration{};
    };
    std::future<Outcome> result_;
    std::optional<Outcome> outcome_;
    // Declared last: destroyed (stopped and joined) before the future it fills.
    std::jthread worker_;
};

}  // namespace pdf
