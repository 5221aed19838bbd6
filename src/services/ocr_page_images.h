#pragma once
// The page images Tesseract reads, made on worker threads: each page of a private engine copy of
// the document, which the workers share, is rendered under one engine lock hold, turned into RGB,
// encoded as PNG and written into the job's work folder. The frame thread only starts and collects
// the children; rendering and encoding a 300-ppp page there took a third of a second per page,
// which kept the children waiting and the window still. A few images are made ahead, so that a
// child ending finds the next page ready.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pdf/document.h"
#include "pdf/engine_document.h"

namespace ocr {

struct PageImageTask {
    std::size_t slot = 0;  // the caller's own number for the page
    std::size_t page = 0;  // 0-based page of the copy
    pdf::PageGeometry geometry;
    std::filesystem::path png;  // a new file: never an existing one, never through a link
};

struct PageImage {
    std::size_t slot = 0;
    float scale = 1;  // pixels of the image per point of the page as displayed
};

// Renders `task`'s page of `copy` at `dpi` and writes it as PNG; the error when it cannot.
// `stopped` is looked at between the steps: when it is true nothing more is done and no file is
// left (the result is then an error nobody reads).
pdf::Result<PageImage> make_page_image(const pdf::EngineDocument& copy, const PageImageTask& task, std::uint32_t dpi,
                                       const std::atomic<bool>& stopped);

class PageImageMaker {
public:
    // Starts up to `threads` workers (0 counts as 1) over the tasks in their order. At most `ahead`
    // images (0 counts as 1) are being made or wait to be taken at any time. Should no thread be
    // available, `take` makes the images itself, one per call.
    PageImageMaker(pdf::EngineDocument copy, std::vector<PageImageTask> tasks, std::uint32_t dpi, std::size_t threads,
                   std::size_t ahead);
    // Stops the workers: each finishes at most the step it is in (no file of a page it gave up is
    // left) and is joined; then the copy is closed.
    ~PageImageMaker();
    PageImageMaker(const PageImageMaker&) = delete;
    PageImageMaker& operator=(const PageImageMaker&) = delete;

    // The next finished image, in the order they were finished; the error of the first page
    // that failed (every later call gives it again); nothing while none is ready. Never waits for
    // a worker.
    std::optional<pdf::Result<PageImage>> take();

private:
    void work();
    // Claims the next task when the limit allows; under the lock.
    std::optional<PageImageTask> claim_locked();
    void finish(pdf::Result<PageImage> made);

    pdf::EngineDocument copy_;
    std::vector<PageImageTask> tasks_;
    std::uint32_t dpi_;
    std::size_t ahead_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::size_t next_ = 0;         // first task not yet claimed
    std::size_t outstanding_ = 0;  // claimed and not yet taken
    std::deque<PageImage> ready_;
    std::optional<pdf::AppError> error_;  // the first page's that failed
    std::atomic<bool> stopped_{false};

    // Declared last: joined before anything they use goes.
    std::vector<std::jthread> workers_;
};

}  // namespace ocr
