/*
 * Runs Tesseract over a list of pages without blocking the caller, and turns its output into words
 * with boxes in points. The first step creates the work folder and the image workers; each step
 * then collects ended children, parses their TSV files into the page slots and starts children for
 * images that are ready. Slots keep the order in which pages were given, whatever order they
 * finish in. An error cancels the whole job, and cancelling stops the workers and children before
 * the folder they write to is removed. Free functions find the program, list its languages and
 * choose a default.
 */
#include "services/ocr_job.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include <fmt/format.h>

#include "pdf/document.h"
#include "pdf/engine_document.h"
#include "pdf/file_io.h"
#include "pdf/unicode_space.h"
#include "services/ocr_page_images.h"
#include "platform/utf8.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace ocr {

namespace {

std::string system_text(std::error_code code) { return pdf::describe_file_system_error(code); }

// The parent's environment with OMP_THREAD_LIMIT=1: several children run at once, one per core,
// and each would otherwise start a thread per core of its own.
std::vector<std::string> child_environment() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        // An inherited limit is dropped first, so the child sees a single entry for this name and
        // not two that may disagree.
        if (!text.starts_with("OMP_THREAD_LIMIT=")) entries.emplace_back(text);
    }
    entries.emplace_back("OMP_THREAD_LIMIT=1");
    return entries;
}

// The last line of the error file holding more than white space, unchanged; none when the file
// cannot be read as UTF-8 or holds no such line.
std::optional<std::string> last_error_line(const std::filesystem::path& path) {
    auto content = pdf::read_whole_file(path);
    if (!content) return std::nullopt;
    std::string_view text = pdf::as_chars(*content);
    if (!platform::is_valid_utf8(text)) return std::nullopt;
    std::optional<std::string> last;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A carriage return is cut only as part of a line ending; one at the end of an
        // unterminated last line is left in place.
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (!pdf::trim_unicode_space(line).empty()) last = std::string(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return last;
}

std::filesystem::path with_extension(const std::filesystem::path& base, const char* extension) {
    std::filesystem::path path = base;
    // Appends to the name and does not replace an existing extension: page-3 becomes page-3.png.
    path += extension;
    return path;
}

// Rendering holds the engine lock, so only the RGB conversion and the PNG encoding run side by
// side; a few workers keep up with the children, and each holds a whole page image (35 MB at
// 300 ppp) while it works.
std::size_t image_workers(std::size_t parallel) { return std::min<std::size_t>(parallel, 4); }

void remove_page_files(const std::filesystem::path& base) {
    std::error_code ignored;
    // A file may be absent, for instance when no TSV was written, so errors are ignored; removing
    // the work folder later takes whatever is left.
    for (const char* extension : {".png", ".tsv", ".err"}) std::filesystem::remove(with_extension(base, extension), ignored);
}

}  // namespace

OcrJob::OcrJob(std::filesystem::path program, std::string_view language, std::uint32_t dpi,
               std::vector<std::size_t> pages, std::size_t parallel)
    : program_(std::move(program)),
      language_(pdf::trim_unicode_space(language)),
      dpi_(std::clamp<std::uint32_t>(dpi, 120, 600)),
      parallel_(std::max<std::size_t>(parallel, 1)) {
    slots_.reserve(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        slots_.push_back(Slot{pages[i], false, std::nullopt});
    }
}

OcrJob::OcrJob(OcrJob&&) noexcept = default;

// The job being replaced is cancelled first, so its workers and children end before their folder
// and records are overwritten. The self-assignment check matters because cancel would otherwise
// stop the very job being kept.
OcrJob& OcrJob::operator=(OcrJob&& other) noexcept {
    if (this != &other) {
        cancel();
        program_ = std::move(other.program_);
        language_ = std::move(other.language_);
        dpi_ = other.dpi_;
        parallel_ = other.parallel_;
        slots_ = std::move(other.slots_);
        running_ = std::move(other.running_);
        finished_ = other.finished_;
        prepared_ = other.prepared_;
        cancelled_ = other.cancelled_;
        folder_ = std::move(other.folder_);
        images_ = std::move(other.images_);
    }
    return *this;
}

OcrJob::~OcrJob() { cancel(); }

void OcrJob::cancel() {
    cancelled_ = true;
    images_.reset();  // joins the workers: none writes into the folder any more
    for (Running& running : running_) {
        // Waiting after the kill reaps the child and makes sure it has stopped writing before the
        // folder goes.
        running.child.kill();
        (void)running.child.wait();
    }
    running_.clear();
    folder_.reset();  // removes the work folder with everything in it
}

// The message is built after cancel, so the error must not live in anything cancel clears; step
// passes errors held in its own local variables.
OcrStep OcrJob::fail(const pdf::AppError& error) {
    cancel();
    return OcrFailed{error.full_message()};
}

OcrStep OcrJob::step(const Document& document) {
    // The index advances only past a child that still runs, because erasing an ended one moves the
    // next into its place. Collecting comes before starting, so a freed place can be filled in the
    // same step.
    for (std::size_t i = 0; i < running_.size();) {
        const std::optional<int> status = running_[i].child.poll();
        if (!status) {
            ++i;
            continue;
        }
        // Moved out before the erase, because collect still needs its slot, base and scale.
        Running ended = std::move(running_[i]);
        running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
        if (auto collected = collect(ended, *status); !collected) return fail(collected.error());
    }
    // An empty page list ends here before any folder is made. A cancelled job also reports done,
    // and results then holds just the pages finished earlier.
    if (cancelled_ || finished_ == slots_.size()) return OcrDone{};
    if (!prepared_) {
        prepared_ = true;
        if (auto prepared = prepare(document); !prepared) return fail(prepared.error());
    }
    while (running_.size() < parallel_) {
        // Empty means there is nothing to start now, and a later step asks again; an image that
        // failed ends the whole job.
        auto image = images_->take();
        if (!image) break;
        if (!*image) return fail(image->error());
        if (auto started = start_child((*image)->slot, (*image)->scale); !started) return fail(started.error());
    }
    return OcrPending{};
}

// File names carry the 1-based number, so page 0 gives page-1. The folder must exist, so prepare
// creates it before asking for paths.
std::filesystem::path OcrJob::page_base(std::size_t slot) const {
    return folder_->path() / fmt::format("page-{}", slots_[slot].page + 1);
}

// An early return may leave the folder behind; step passes the error to fail, whose cancel removes
// it.
pdf::Status OcrJob::prepare(const Document& document) {
    // A fresh private folder (mode 0700, unpredictable name): nothing another user placed in the
    // shared temporary folder is ever reused or followed.
    auto created = platform::TemporaryFolder::create("vivedad-ocr-");
    if (!created) return pdf::fail(pdf::AppError::message(system_text(created.error())));
    folder_.emplace(std::move(*created));

    std::vector<PageImageTask> tasks;
    tasks.reserve(slots_.size());
    for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
        auto geometry = document.page_size(slots_[slot].page);
        if (!geometry) return pdf::fail(geometry.error());
        tasks.push_back(PageImageTask{slot, slots_[slot].page, *geometry, with_extension(page_base(slot), ".png")});
    }
    // The workers render from their own engine copy of the current state: the frame thread goes on
    // using (and may change) the document meanwhile, and a change cancels the job anyway.
    auto bytes = document.snapshot();
    if (!bytes) return pdf::fail(bytes.error());
    auto copy = pdf::EngineDocument::load(*bytes);
    if (!copy) return pdf::fail(copy.error());
    images_ = std::make_unique<PageImageMaker>(std::move(*copy), std::move(tasks), dpi_, image_workers(parallel_),
                                               parallel_);
    return {};
}

pdf::Status OcrJob::collect(Running& running, int wait_status) {
    // A child ended by a signal gets a negative code, so signal 9 becomes -9 and cannot be
    // mistaken for an exit status or for success.
    const int code = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -WTERMSIG(wait_status);
    const std::size_t page = slots_[running.slot].page;
    if (code != 0) {
        const std::string detail = last_error_line(with_extension(running.base, ".err")).value_or(fmt::format("code {}", code));
        return pdf::fail(pdf::AppError::format("Tesseract a échoué (page {}) : {}", page + 1, detail));
    }
    auto tsv = pdf::read_whole_file(with_extension(running.base, ".tsv"));
    // An unreadable TSV file counts as a page without words, not as a failure. The view points
    // into tsv, which must stay alive until parsing ends.
    const std::string_view text = tsv ? pdf::as_chars(*tsv) : std::string_view();
    slots_[running.slot].words = parse_tsv(text, running.scale);
    // step compares this count with the number of slots to know when the job is done, so it rises
    // once per collected page.
    ++finished_;
    // Deleting the files page by page keeps a long job from filling the temporary folder with
    // images.
    remove_page_files(running.base);
    return {};
}

pdf::Status OcrJob::start_child(std::size_t slot, float scale) {
    // Marked before the spawn so that next_waiting moves on to the following page.
    slots_[slot].started = true;
    const std::filesystem::path base = page_base(slot);
    platform::SpawnOptions options;
    options.null_input = true;
    options.output_file = "/dev/null";
    options.error_file = with_extension(base, ".err");
    options.environment = child_environment();
    // Tesseract takes the image, then an output base to which it adds .tsv itself, the name
    // collect reads. The arguments are passed as a list, so spaces in a path need no quoting.
    auto child = platform::ChildProcess::spawn(
        program_, {with_extension(base, ".png").string(), base.string(), "-l", language_, "--psm", "3", "tsv"},
        std::move(options));
    if (!child) return pdf::fail(pdf::AppError::format("Tesseract introuvable : {}", system_text(child.error())));
    // Appending keeps the oldest child at the front, which page_in_progress relies on.
    running_.push_back(Running{std::move(*child), slot, base, scale});
    return {};
}

std::vector<OcrPageWords> OcrJob::results() const {
    std::vector<OcrPageWords> pages;
    for (const Slot& slot : slots_) {
        // A finished page without words is still listed, with an empty word list; unfinished pages
        // are left out.
        if (slot.words) pages.push_back(OcrPageWords{slot.page, *slot.words});
    }
    return pages;
}

std::size_t OcrJob::word_count() const {
    std::size_t count = 0;
    for (const Slot& slot : slots_) count += slot.words ? slot.words->size() : 0;
    return count;
}

std::optional<std::size_t> OcrJob::page_in_progress() const {
    if (running_.empty()) return std::nullopt;
    return slots_[running_.front().slot].page;
}

std::optional<std::size_t> OcrJob::next_waiting() const {
    // After a cancel nothing is waiting, even though some slots were never started.
    if (cancelled_) return std::nullopt;
    for (const Slot& slot : slots_) {
        if (!slot.started) return slot.page;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> find_tesseract(const platform::EnvReader& env) {
    auto is_file = [](const std::filesystem::path& path) {
        // The error_code overload does not throw, so a path that cannot be examined counts as no
        // file.
        std::error_code error;
        return std::filesystem::is_regular_file(path, error);
    };
    if (auto chosen = env("VIVEDAD_TESSERACT")) {
        if (!chosen->empty() && is_file(*chosen)) return std::filesystem::path(*chosen);
        // A variable that is set but names no file ends the search; $PATH is not tried as a
        // fallback.
        return std::nullopt;
    }
    const auto path = env("PATH");
    if (!path) return std::nullopt;
    std::string_view folders = *path;
    // The exit test sits at the bottom so that the last entry, which has no colon after it, is
    // searched too. An empty entry is not absolute and is skipped.
    while (true) {
        const std::size_t end = folders.find(':');
        const std::filesystem::path folder(folders.substr(0, end));
        // Relative entries would search the working folder, which anyone may have filled.
        if (folder.is_absolute()) {
            for (const char* name : {"tesseract", "tesseract.exe"}) {
                if (is_file(folder / name)) return folder / name;
            }
        }
        if (end == std::string_view::npos) break;
        folders.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::vector<std::string> parse_language_list(std::string_view output) {
    std::vector<std::string> languages;
    // The lines below are views into this string, so it has to outlive the loop.
    const std::string text = platform::to_utf8_lossy(output);
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        std::string trimmed(pdf::trim_unicode_space(line));
        // Drops Tesseract's heading: the lines "List of available languages (2):", "fra" and "eng"
        // give eng, fra after sorting.
        if (!trimmed.empty() && trimmed.find("List of available") == std::string::npos) languages.push_back(std::move(trimmed));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    std::sort(languages.begin(), languages.end());
    return languages;
}

std::vector<std::string> list_languages(const std::filesystem::path& program) {
    auto folder = platform::TemporaryFolder::create("vivedad-langs-");
    if (!folder) return {};
    // Output goes to a file, so the loop below can simply poll; a pipe nobody reads could fill up
    // and block the child. The folder is declared before the child, so an early return drops the
    // child first.
    const std::filesystem::path output = folder->path() / "languages.txt";
    platform::SpawnOptions options;
    options.null_input = true;
    options.output_file = output;
    options.error_file = "/dev/null";
    options.own_process_group = true;
    auto child = platform::ChildProcess::spawn(program, {"--list-langs"}, std::move(options));
    if (!child) return {};
    // Five seconds at most: the answer is needed before the dialog can show.
    for (int waited = 0; !child->poll(); waited += 10) {
        if (waited >= 5000) return {};  // dropping the child kills it
        usleep(10'000);
    }
    auto content = pdf::read_whole_file(output);
    if (!content) return {};
    return parse_language_list(pdf::as_chars(*content));
}

std::vector<OcrWord> parse_tsv(std::string_view text, float scale) {
    std::vector<OcrWord> words;
    bool header = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (end == std::string_view::npos) text = {};
        else text.remove_prefix(end + 1);
        // The first line holds the column names and is skipped whatever it contains.
        if (std::exchange(header, false)) continue;

        std::vector<std::string_view> fields;
        for (std::size_t start = 0;;) {
            const std::size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        // A word row has 12 columns: columns 6 to 9 are left, top, width and height in pixels, 10
        // is the confidence and 11 the text. Shorter rows are skipped.
        if (fields.size() < 12) continue;
        float numbers[5];
        bool parsed = true;
        for (int i = 0; i < 5 && parsed; ++i) {
            const std::string field(pdf::trim_unicode_space(fields[6 + i]));
            // from_chars, not strtof: the window's locale may write decimals with a comma.
            const auto [stop, error] = std::from_chars(field.data(), field.data() + field.size(), numbers[i]);
            // The whole field must be a number: "12" passes, while "12px" or an empty field
            // discards the row.
            parsed = !field.empty() && error == std::errc() && stop == field.data() + field.size();
        }
        if (!parsed) continue;
        std::string word(pdf::trim_unicode_space(fields[11]));
        // Rows for pages, blocks and lines carry a confidence of -1, so this test drops them along
        // with doubtful words.
        if (word.empty() || numbers[4] < 20) continue;
        // An image at 300 dots per inch has 300 / 72 ≈ 4.17 pixels per point, so a word 125 pixels
        // wide becomes 30 points.
        const float w = numbers[2] / scale;
        const float h = numbers[3] / scale;
        // Written as negated comparisons so that a NaN size is rejected along with boxes under one
        // point.
        if (!(w >= 1) || !(h >= 1)) continue;
        words.push_back(OcrWord{std::move(word), numbers[0] / scale, numbers[1] / scale, w, h});
    }
    return words;
}

pdf::Bytes rgb_pixels(pdf::RenderedPage page) {
    pdf::Bytes& pixels = page.pixels;
    const std::size_t count = pixels.size() / 4;
    // Going forward is what makes the shared buffer work: pixel i is written at 3i and read from
    // 4i, so a write never reaches a pixel still to be read. Pixel 1 moves from bytes 4–6 to bytes
    // 3–5.
    for (std::size_t i = 0; i < count; ++i) {
        pixels[i * 3] = pixels[i * 4];
        pixels[i * 3 + 1] = pixels[i * 4 + 1];
        pixels[i * 3 + 2] = pixels[i * 4 + 2];
    }
    pixels.resize(count * 3);
    // The explicit move is needed because pixels is a reference to a member; a plain return would
    // copy the buffer.
    return std::move(pixels);
}

std::string default_language(const std::vector<std::string>& languages) {
    auto has = [&](std::string_view code) { return std::find(languages.begin(), languages.end(), code) != languages.end(); };
    if (has("fra")) return "fra";
    if (has("eng")) return "eng";
    for (const std::string& language : languages) {
        // "osd" is Tesseract's data for detecting orientation and script, so it cannot serve as a
        // text language.
        if (language != "osd") return language;
    }
    return "fra";
}

}  // namespace ocr
