// Text recognition from the OCR dialog to the invisible text layer.
#include "app/app_state.h"

#include <thread>

#include <fmt/format.h>

#include "app/document_job.h"
#include "organise/page_ranges.h"
#include "platform/window_requests.h"
#include "services/ocr_layer.h"

namespace app {

namespace {

const void* engine_identity(const Document& document) { return document.handle(); }

// The document with its recognised words, and how many it took.
struct TextLayer {
    pdf::Bytes bytes;
    std::uint64_t words = 0;
};

}  // namespace

// Opens the OCR dialog: Tesseract looked for, its languages listed (blocking, five seconds at
// most), the current page proposed.
void AppState::open_ocr_dialog() {
    OcrDraft draft;
    draft.tesseract = ocr::find_tesseract();
    if (draft.tesseract) draft.languages = ocr::list_languages(*draft.tesseract);
    draft.language = ocr::default_language(draft.languages);
    draft.range_text = std::to_string(view.current_page + 1);
    open_dialog(Dialog(Dialog::Ocr{std::move(draft)}));
}

// The pages the OCR dialog's choice names in the active document.
pdf::Result<std::vector<std::size_t>> AppState::ocr_pages(const OcrDraft& draft) const {
    const std::size_t count = doc.page_count();
    switch (draft.scope) {
        case printing::PrintScope::Current:
            if (count == 0) return std::vector<std::size_t>{};
            return std::vector<std::size_t>{std::min<std::size_t>(view.current_page, count - 1)};
        case printing::PrintScope::All: {
            std::vector<std::size_t> pages(count);
            for (std::size_t i = 0; i < count; ++i) pages[i] = i;
            return pages;
        }
        case printing::PrintScope::Custom: break;
    }
    return pdf::parse_page_ranges(draft.range_text, count);
}

// Starts recognising `pages` of the active document, replacing (and cancelling) a running job.
void AppState::start_ocr(const OcrDraft& draft, std::vector<std::size_t> pages) {
    if (!draft.tesseract) return;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    jobs.ocr.reset();  // a running job is cancelled first
    jobs.ocr.emplace(*draft.tesseract, draft.language, draft.resolution, std::move(pages), cores);
    jobs.ocr_target = {engine_identity(doc), doc.generation()};
}

// "Annuler" of the progress window.
void AppState::cancel_ocr() {
    if (!jobs.ocr) return;
    jobs.ocr->cancel();
    jobs.ocr.reset();
    set_status("OCR annulé.");
}

// Writes the recognised words into the document on a worker, from a copy of its bytes: on many
// pages of a large document the write takes long. One undo step, once the work is done.
void AppState::write_ocr_text(std::vector<ocr::OcrPageWords> results, std::size_t words) {
    auto current = job_bytes(doc);
    if (!current) {
        show_error("Ajout du texte reconnu impossible : " + current.error().message());
        return;
    }
    JobWords job_words{"Ajout du texte reconnu en cours",
                       fmt::format("{} mot(s) sur {} page(s)", words, results.size()), "Ajout du texte reconnu",
                       "Ajout du texte reconnu annulé"};
    start_document_job(make_document_job<TextLayer>(
        std::move(job_words),
        [bytes = *current, results = std::move(results)]() -> pdf::Result<TextLayer> {
            TextLayer layer;
            auto changed = changed_copy(*bytes, [&](Document& copy) -> pdf::Status {
                auto written = services::add_ocr_text_layer(copy, results);
                if (!written) return pdf::fail(written.error());
                layer.words = *written;
                return {};
            });
            if (!changed) return pdf::fail(changed.error());
            layer.bytes = std::move(*changed);
            return layer;
        },
        [](AppState& state, TextLayer layer) {
            if (auto installed = install_job_bytes(state.doc, std::move(layer.bytes), false); !installed) {
                state.show_error("Ajout du texte reconnu impossible : " + installed.error().message());
                return;
            }
            state.drop_page_images(false, false);
            state.set_status_string(fmt::format("OCR terminé : {} mot(s).", layer.words));
        }));
}

// One step of the running OCR job: its progress while it runs; when it ends, the words are written
// into the document it was started on, only while that one is active and unchanged.
std::optional<AppState::OcrStatus> AppState::step_ocr_job(platform::WindowRequests& window) {
    if (!jobs.ocr) return std::nullopt;
    // Drawn again soon whatever happens: while it runs for its progress, and once it ends for the
    // status, the title and the pages, which this frame drew before the job's end.
    window.repaint_in(0.03);
    // The job reads and writes the document it was started on: another tab, or an edit since,
    // would put the words over pages they were not read from.
    if (engine_identity(doc) != jobs.ocr_target.engine || doc.generation() != jobs.ocr_target.generation) {
        jobs.ocr.reset();
        set_status("OCR annulé : le document a changé.");
        return std::nullopt;
    }
    ocr::OcrStep step = jobs.ocr->step(doc);
    if (auto* failed = std::get_if<ocr::OcrFailed>(&step)) {
        jobs.ocr.reset();
        show_error(failed->message);
        return std::nullopt;
    }
    if (std::holds_alternative<ocr::OcrDone>(step)) {
        std::vector<ocr::OcrPageWords> results = jobs.ocr->results();
        const std::size_t words = jobs.ocr->word_count();
        jobs.ocr.reset();
        if (words == 0) {
            set_status("OCR terminé : aucun texte reconnu.");
            return std::nullopt;
        }
        write_ocr_text(std::move(results), words);
        return std::nullopt;
    }
    OcrProgress job;
    if (auto page = jobs.ocr->page_in_progress()) job.page_in_progress = *page;
    if (auto page = jobs.ocr->next_waiting()) job.next_waiting = *page;
    job.words = jobs.ocr->word_count();
    return OcrStatus{job, jobs.ocr->finished(), jobs.ocr->total()};
}

}  // namespace app
