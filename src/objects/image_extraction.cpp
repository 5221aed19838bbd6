// Writing every image placed on the pages as a PNG file. Reads only.
#include "objects/image_operations.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_set>

#include <fmt/format.h>

#include "objects/repetition_key.h"
#include "pdf/document.h"
#include "pdf/engine.h"
#include "pdf/file_io.h"
#include "pdf/page_object_bounds.h"
#include "pdf/pdfium_types.h"
#include "pdf/platform_messages.h"
#include "platform/image_codec.h"

namespace {

constexpr int kLastCounter = 9999;

bool on_disk(const std::filesystem::path& path) {
    std::error_code error;
    (void)std::filesystem::symlink_status(path, error);
    return !error;
}

// `path` itself when free (neither on disk nor claimed by a write of this run), else
// "{stem} ({k}).{extension}" beside it with the first free k from 2; nothing when all are taken.
std::optional<std::filesystem::path> free_name(const std::filesystem::path& path,
                                              const std::set<std::filesystem::path>& claimed) {
    const auto taken = [&](const std::filesystem::path& p) { return claimed.count(p) > 0 || on_disk(p); };
    if (!taken(path)) return path;
    const std::string stem = path.has_stem() ? path.stem().string() : "image";
    const std::string extension = path.has_extension() ? path.extension().string() : std::string();
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    for (int k = 2; k <= kLastCounter; ++k) {
        std::filesystem::path candidate = folder / fmt::format("{} ({}){}", stem, k, extension);
        if (!taken(candidate)) return candidate;
    }
    return std::nullopt;
}

pdf::Status write_png(const std::filesystem::path& path, const platform::RgbaImage& image) {
    const auto cannot_write = [&](const std::string& cause) {
        return pdf::fail(pdf::AppError::format("Écriture de {} impossible : {}", path.string(), cause));
    };
    auto png = platform::encode_png(image);
    if (!png) return cannot_write(pdf::describe_platform_failure(png.error()));
    // A new file only: a name taken meanwhile is not replaced.
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (file == nullptr) return cannot_write(pdf::describe_file_system_error(std::error_code(errno, std::generic_category())));
    const bool written = std::fwrite(png->data(), 1, png->size(), file) == png->size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return cannot_write(pdf::describe_file_system_error(std::error_code(EIO, std::generic_category())));
    }
    return {};
}

// Compresses and writes the pictures on worker threads while the engine, which serves one caller
// at a time, reads the next ones. The queue is short, so that large pictures do not pile up in
// memory; the first failure stops the writing and is reported by finish().
class PngWriters {
public:
    PngWriters() {
        const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, kMostWorkers);
        for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
    }
    PngWriters(const PngWriters&) = delete;
    PngWriters& operator=(const PngWriters&) = delete;
    ~PngWriters() { stop(); }

    // False once a write has failed: nothing more is taken.
    bool add(std::filesystem::path path, platform::RgbaImage image) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return queue_.size() < kQueued || failure_; });
        if (failure_) return false;
        queue_.push_back({std::move(path), std::move(image)});
        ready_.notify_one();
        return true;
    }

    bool failed() {
        std::lock_guard lock(mutex_);
        return failure_.has_value();
    }

    // Waits for the queued writes; the first failure, if any.
    pdf::Status finish() {
        stop();
        if (failure_) return pdf::fail(*failure_);
        return {};
    }

private:
    static constexpr unsigned kMostWorkers = 4;
    static constexpr std::size_t kQueued = 16;
    struct Job {
        std::filesystem::path path;
        platform::RgbaImage image;
    };

    void stop() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        ready_.notify_all();
        workers_.clear();  // joins
    }

    void work() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [&] { return !queue_.empty() || closing_; });
                if (queue_.empty() || failure_) return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            room_.notify_one();
            pdf::Status written = write_png(job.path, job.image);
            if (!written) {
                std::lock_guard lock(mutex_);
                if (!failure_) failure_ = written.error();
                queue_.clear();
                room_.notify_all();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable room_;
    std::deque<Job> queue_;
    bool closing_ = false;
    std::optional<pdf::AppError> failure_;
    std::vector<std::jthread> workers_;  // last: joined before the rest goes
};

}  // namespace

namespace objects {

pdf::Result<std::vector<std::filesystem::path>> extract_images(const Document& document,
                                                               const std::filesystem::path& folder,
                                                               std::uint32_t min_width, std::uint32_t min_height,
                                                               bool dedupe) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return pdf::fail(pdf::AppError::from_file_system(error));
    std::vector<std::filesystem::path> written;
    std::unordered_set<std::uint64_t> seen;
    std::set<std::filesystem::path> claimed;
    const pdf::PdfiumApi& api = pdf::engine();
    PngWriters writers;
    pdf::Status failed;
    for (std::size_t p = 0; p < document.page_count(); ++p) {
        auto page = document.page(p);
        if (!page) {
            failed = pdf::fail(page.error());
            break;
        }
        pdf::for_each_page_object(page->get(), [&](std::uint64_t i, FPDF_PAGEOBJECT object) {
            if (api.FPDFPageObj_GetType(object) != pdf::pdfium::kPageObjectImage) return true;
            auto image = image_object_bitmap(document, page->get(), object);
            if (!image) return true;  // an image the engine cannot draw is passed over
            if (std::uint32_t(image->width) < min_width || std::uint32_t(image->height) < min_height) return true;
            if (dedupe && !seen.insert(objects::repetition_key(*image)).second) return true;
            const std::filesystem::path wanted = folder / fmt::format("page-{:03}-image-{:03}.png", p + 1, i + 1);
            const auto path = free_name(wanted, claimed);
            if (!path) {
                // Every numbered name is taken: writing over one would destroy a file.
                failed = pdf::fail(pdf::AppError::format("Écriture de {} impossible : {}", wanted.string(),
                                                    "tous les noms de fichier sont pris"));
                return false;
            }
            claimed.insert(*path);
            if (!writers.add(*path, std::move(*image))) return false;
            written.push_back(*path);
            return true;
        });
        if (!failed || writers.failed()) break;
    }
    const pdf::Status finished = writers.finish();
    if (!failed) return pdf::fail(failed.error());
    if (!finished) return pdf::fail(finished.error());
    return written;
}

}  // namespace objects
