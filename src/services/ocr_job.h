#pragma once
// Text recognition of pages by the external Tesseract program. The job has each page rendered to a
// PNG image in a private work folder (by worker threads, from a copy of the document), runs
// Tesseract on it as a child process, reads the TSV file it writes and turns its rows into words
// with boxes in points. The frame loop advances the job with one non-blocking `step` per frame,
// which starts and collects the children. Several pages are recognised at once, one child per
// core, each child limited to one thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/bytes.h"
#include "platform/child_process.h"
#include "platform/environment.h"
#include "platform/temporary_folder.h"

class Document;
namespace pdf {
struct RenderedPage;
}

namespace ocr {

class PageImageMaker;

// One recognised word; its box is in points of the page as displayed, origin at its top-left
// corner, y downwards.
struct OcrWord {
    std::string text;  // trimmed, never empty
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const OcrWord&) const = default;
};

struct OcrPageWords {
    std::size_t page = 0;  // 0-based
    std::vector<OcrWord> words;
};

struct OcrPending {};
struct OcrDone {};
struct OcrFailed {
    std::string message;  // the job has been cancelled already
};
using OcrStep = std::variant<OcrPending, OcrDone, OcrFailed>;

// The pages being recognised, their children and their files. Move-only; dropping the job
// cancels it: no child process and no work folder outlive it.
class OcrJob {
public:
    // Creates no file and starts no process. `dpi` is kept within 120 … 600; `parallel` children
    // run at most at once (0 counts as 1).
    OcrJob(std::filesystem::path program, std::string_view language, std::uint32_t dpi, std::vector<std::size_t> pages,
           std::size_t parallel);

    // Collects the pages whose child has ended and starts children for the page images made
    // since; never waits. The first call copies `document` (its current state) for the workers
    // that make the images, and reads its page sizes; it is not used after that.
    OcrStep step(const Document& document);
    // Stops the image workers, kills the running children and deletes the work folder; results
    // stay. Safe to repeat.
    void cancel();

    // The finished pages in the order the pages were given.
    std::vector<OcrPageWords> results() const;
    std::size_t finished() const { return finished_; }
    std::size_t total() const { return slots_.size(); }
    std::size_t word_count() const;
    // The 0-based page of the oldest running child, and of the front of the queue, if any.
    std::optional<std::size_t> page_in_progress() const;
    std::optional<std::size_t> next_waiting() const;
    std::uint32_t dpi() const { return dpi_; }
    const std::string& language() const { return language_; }
    const std::optional<platform::TemporaryFolder>& folder() const { return folder_; }

    OcrJob(OcrJob&&) noexcept;
    OcrJob& operator=(OcrJob&&) noexcept;
    OcrJob(const OcrJob&) = delete;
    OcrJob& operator=(const OcrJob&) = delete;
    ~OcrJob();

private:
    struct Running {
        platform::ChildProcess child;
        std::size_t slot = 0;  // position in the given page list
        std::filesystem::path base;
        float scale = 1;  // pixels of the page image per point
    };
    struct Slot {
        std::size_t page = 0;
        bool started = false;  // its child was started
        std::optional<std::vector<OcrWord>> words;  // set once the page is finished
    };
    std::filesystem::path page_base(std::size_t slot) const;

    // Collects one ended child; fails when Tesseract failed.
    pdf::Status collect(Running& running, int wait_status);
    // Starts the child of a page whose image is ready.
    pdf::Status start_child(std::size_t slot, float scale);
    // Creates the work folder and the image workers.
    pdf::Status prepare(const Document& document);
    // Cancels the job; the step that reports `error`.
    OcrStep fail(const pdf::AppError& error);

    std::filesystem::path program_;
    std::string language_;
    std::uint32_t dpi_ = 300;
    std::size_t parallel_ = 1;
    std::vector<Slot> slots_;
    std::vector<Running> running_;
    std::size_t finished_ = 0;
    bool prepared_ = false;  // the first step made the folder and the workers (or failed to)
    bool cancelled_ = false;
    std::optional<platform::TemporaryFolder> folder_;  // created by the first step
    std::unique_ptr<PageImageMaker> images_;          // writes into the folder: stopped before it goes
};

// The Tesseract program: $VIVEDAD_TESSERACT when set (an existing file, else nothing), otherwise
// "tesseract" then "tesseract.exe" in each absolute folder of $PATH.
std::optional<std::filesystem::path> find_tesseract(const platform::EnvReader& env = platform::process_env);

// The installed languages, sorted ("osd" kept). Tesseract runs with no input and is stopped after
// five seconds, so a hanging program cannot freeze the window; empty when it cannot run.
std::vector<std::string> list_languages(const std::filesystem::path& program);
std::vector<std::string> parse_language_list(std::string_view output);

// The words of a Tesseract TSV text, at `scale` pixels per point.
std::vector<OcrWord> parse_tsv(std::string_view text, float scale);

// The RGBA pixels as 8-bit RGB (alpha dropped, not composited), converted in the page's own buffer:
// a 300-ppp page is 35 MB of RGBA, and each image worker would otherwise hold a second buffer.
pdf::Bytes rgb_pixels(pdf::RenderedPage page);

// The language the OCR dialog starts with: "fra", else "eng", else the first one but "osd",
// else "fra".
std::string default_language(const std::vector<std::string>& languages);

}  // namespace ocr
