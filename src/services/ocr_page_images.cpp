/*
 * Turns pages of a shared engine copy into PNG files and hands back where they belong and at what
 * scale. Workers claim tasks in list order under one mutex, make the image without holding it,
 * then queue the result or record the error. The caller polls for results, and a count of claimed
 * but untaken images holds the workers back when it falls behind. The first recorded error ends
 * the run, since no further task is claimed after it.
 */
#include "services/ocr_page_images.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>

#include "pdf/engine.h"
#include "pdf/file_io.h"
#include "pdf/page_render.h"
#include "pdf/platform_messages.h"
#include "platform/rgb_png.h"
#include "services/ocr_job.h"

namespace ocr {

namespace {

// Not flushed to disk: the file lives only until the OCR program has read it.
std::expected<void, std::error_code> write_private_file(const std::filesystem::path& path,
                                                        const std::vector<std::uint8_t>& bytes) {
    // O_EXCL makes an existing path an error instead of overwriting it, and mode 0600 keeps the
    // page image readable by its owner alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::unexpected(std::error_code(errno, std::generic_category()));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may accept fewer bytes than asked, so the next turn resumes at `done`; an
        // interrupted call is simply repeated.
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // The code is taken before close, which may change errno. A write of zero bytes sets
            // no errno, so EIO stands for it.
            const std::error_code error(wrote < 0 ? errno : EIO, std::generic_category());
            ::close(fd);
            return std::unexpected(error);
        }
        done += static_cast<std::size_t>(wrote);
    }
    if (::close(fd) != 0) return std::unexpected(std::error_code(errno, std::generic_category()));
    return {};
}

// A page image made on any thread: running out of memory for it fails that page, not the program.
pdf::Result<PageImage> guarded_page_image(const pdf::EngineDocument& copy, const PageImageTask& task, std::uint32_t dpi,
                                          const std::atomic<bool>& stopped) {
    try {
        return make_page_image(copy, task, dpi, stopped);
    } catch (const std::bad_alloc&) {
        return pdf::fail(pdf::AppError::message("mémoire insuffisante pour l'image de la page"));
    }
}

}  // namespace

pdf::Result<PageImage> make_page_image(const pdf::EngineDocument& copy, const PageImageTask& task, std::uint32_t dpi,
                                       const std::atomic<bool>& stopped) {
    const pdf::AppError gave_up = pdf::AppError::message("abandonné");
    if (stopped) return pdf::fail(gave_up);
    // PDF points are 1/72 inch: at 300 dpi a page displayed 595 points wide asks for about 2479
    // pixels.
    const float width = static_cast<float>(dpi) * task.geometry.display_width / 72.0f;
    auto rendered = [&]() -> pdf::Result<pdf::RenderedPage> {
        // Every worker draws pages of the same copy through its one form environment: a page's
        // load, drawing and close run as one.
        const pdf::EngineLockHold hold;
        pdf::PageHandle page(pdf::engine().FPDF_LoadPage(copy.handle(), static_cast<int>(task.page)));
        if (!page) return pdf::fail(pdf::engine_error("ouverture d'une page"));
        return pdf::render_loaded_page(page.get(), copy.form(), task.geometry, width, pdf::PageBackground::White);
    }();
    if (!rendered) return pdf::fail(rendered.error());
    if (stopped) return pdf::fail(gave_up);
    // Read before the next line moves the rendered page away.
    const std::int32_t pixel_width = rendered->pixel_width, pixel_height = rendered->pixel_height;
    const pdf::Bytes rgb = rgb_pixels(std::move(*rendered));
    auto png = platform::encode_rgb_png(pixel_width, pixel_height, rgb);
    if (!png) return pdf::fail(pdf::platform_error(png.error()));
    // The last look at `stopped`: from here the file is written.
    if (stopped) return pdf::fail(gave_up);
    if (auto written = write_private_file(task.png, *png); !written) {
        return pdf::fail(pdf::AppError::message(pdf::describe_file_system_error(written.error())));
    }
    // Taken from the width really rendered, not from dpi / 72: 2480 pixels over 595 points give
    // about 4.168. The lower bound of 1 avoids dividing by zero.
    const float scale = static_cast<float>(pixel_width) / std::max(task.geometry.display_width, 1.0f);
    return PageImage{task.slot, scale};
}

PageImageMaker::PageImageMaker(pdf::EngineDocument copy, std::vector<PageImageTask> tasks, std::uint32_t dpi,
                               std::size_t threads, std::size_t ahead)
    : copy_(std::move(copy)), tasks_(std::move(tasks)), dpi_(dpi), ahead_(std::max<std::size_t>(ahead, 1)) {
    // No more workers than tasks: 4 threads for 2 tasks start 2, and an empty list starts none.
    const std::size_t wanted = std::min(std::max<std::size_t>(threads, 1), tasks_.size());
    for (std::size_t i = 0; i < wanted; ++i) {
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break;  // fewer workers; with none, take() makes the images
        }
    }
}

PageImageMaker::~PageImageMaker() {
    {
        // Although the flag is atomic, it is set under the mutex; otherwise a worker could test
        // it, miss the notification and then sleep for good, and the join below would hang.
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    wake_.notify_all();
    workers_.clear();  // joins
}

std::optional<PageImageTask> PageImageMaker::claim_locked() {
    // With a limit of 2, a third task stays unclaimed until take() removes one of the first two
    // images, even if both are finished.
    if (stopped_ || error_ || next_ >= tasks_.size() || outstanding_ >= ahead_) return std::nullopt;
    ++outstanding_;
    return tasks_[next_++];
}

void PageImageMaker::finish(pdf::Result<PageImage> made) {
    std::lock_guard lock(mutex_);
    if (made) {
        ready_.push_back(*made);
    } else if (!stopped_ && !error_) {
        // Later errors are dropped, so the one kept is the first to arrive, not necessarily that
        // of the lowest page.
        error_ = std::move(made.error());
    }
}

void PageImageMaker::work() {
    for (;;) {
        std::optional<PageImageTask> task;
        {
            std::unique_lock lock(mutex_);
            // The reasons to quit are part of the condition too. As the lock is still held
            // afterwards, an empty claim can mean only one of them, never a full queue.
            wake_.wait(lock, [&] { return stopped_ || error_ || next_ >= tasks_.size() || outstanding_ < ahead_; });
            task = claim_locked();
            if (!task) return;  // stopped, failed or nothing left
        }
        finish(guarded_page_image(copy_, *task, dpi_, stopped_));
    }
}

std::optional<pdf::Result<PageImage>> PageImageMaker::take() {
    std::optional<PageImageTask> own;
    {
        std::lock_guard lock(mutex_);
        // Looked at before the queue: after a failure, images still waiting there are no longer
        // handed out.
        if (error_) return pdf::fail(*error_);
        if (!ready_.empty()) {
            const PageImage image = ready_.front();
            ready_.pop_front();
            --outstanding_;
            // One place came free, so waking one worker is enough.
            wake_.notify_one();
            return image;
        }
        if (!workers_.empty()) return std::nullopt;
        own = claim_locked();
    }
    if (!own) return std::nullopt;
    finish(guarded_page_image(copy_, *own, dpi_, stopped_));
    // finish() has just stored an image or an error, so this second call returns at once and goes
    // no deeper.
    return take();
}

}  // namespace ocr
