// Long work on the active document (redaction, compression, flattening, the OCR text, deleting
// many pages) or on files (merges, extracts) on a worker, with the progress window meanwhile: the
// window keeps drawing, and the document or file changes once, when the work is done.
#include "app/document_job.h"

#include "platform/window_requests.h"

namespace app {

namespace {

// How often the progress window is drawn again while the work goes on: its time and bar move, and
// the work's end is seen soon after it comes.
constexpr double kJobFrameSeconds = 0.1;

OcrTarget target_of(const Document& document) { return {document.handle(), document.generation()}; }

}  // namespace

pdf::Result<pdf::SharedBytes> job_bytes(Document& document) {
    document.settle_normalisation(true);
    return document.snapshot();
}

pdf::Result<Document> document_copy(const pdf::Bytes& bytes) {
    auto copy = Document::open(std::nullopt);
    if (!copy) return pdf::fail(copy.error());
    if (auto loaded = copy->reload_bytes(bytes); !loaded) return pdf::fail(loaded.error());
    return copy;
}

pdf::Result<pdf::Bytes> changed_copy(const pdf::Bytes& bytes, const std::function<pdf::Status(Document&)>& change) {
    auto copy = document_copy(bytes);
    if (!copy) return pdf::fail(copy.error());
    if (auto changed = change(*copy); !changed) return pdf::fail(changed.error());
    auto result = copy->snapshot();
    if (!result) return pdf::fail(result.error());
    return pdf::Bytes(**result);
}

pdf::Status install_job_bytes(Document& document, pdf::Bytes bytes, bool layout_changed) {
    return document.edit(layout_changed, [&]() -> pdf::Status { return document.reload_bytes(std::move(bytes)); });
}

void AppState::start_document_job(DocumentJob job) {
    cancel_document_job();
    job.target = target_of(doc);
    job.started = std::chrono::steady_clock::now();
    jobs.document = std::move(job);
}

std::optional<JobProgress> AppState::step_document_job(platform::WindowRequests& window) {
    std::erase_if(jobs.abandoned, [](const auto& work) { return work->finished(); });
    if (!jobs.abandoned.empty()) window.repaint_in(kJobFrameSeconds);
    if (!jobs.document) return std::nullopt;
    window.repaint_in(kJobFrameSeconds);
    DocumentJob& job = *jobs.document;
    if (!job.work->finished()) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - job.started;
        return JobProgress{job.words.title, job.words.text, elapsed.count()};
    }
    DocumentJob done = std::move(job);
    jobs.document.reset();
    // The work rewrote the state it started from: an edit, undo or other tab since would be lost
    // under its result.
    const OcrTarget now = target_of(doc);
    if (now.engine != done.target.engine || now.generation != done.target.generation) {
        set_status_string(done.words.cancelled + " : le document a changé.");
        return std::nullopt;
    }
    done.finish(*this);
    return std::nullopt;
}

void AppState::cancel_document_job() {
    if (!jobs.document) return;
    jobs.abandoned.push_back(std::move(jobs.document->work));
    set_status_string(jobs.document->words.cancelled + ".");
    jobs.document.reset();
}

void AppState::finish_document_job() {
    if (!jobs.document) return;
    jobs.document->work->wait();
    platform::WindowRequests ignored;
    step_document_job(ignored);
}

}  // namespace app
