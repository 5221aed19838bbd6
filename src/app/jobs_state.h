#pragma once
// The window's background work besides printing (dialogs/print_state.h): the text recognition
// running on a document, the long rewrite of a document (redaction, compression) running on a
// worker, and the tabs handed over to windows of their own until those have shown them. The
// operations are AppState's (app/ocr_commands.cpp, app/document_jobs.cpp, app/detach.cpp); each
// frame advances them one step.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/handoff.h"
#include "pdf/bytes.h"
#include "services/background_work.h"
#include "services/ocr_job.h"

namespace app {

// The document the OCR job reads and writes: its engine document and state when it started.
struct OcrTarget {
    const void* engine = nullptr;
    std::uint64_t generation = 0;
};

// A tab moved to a window of its own, kept until that window has shown it: a second instance that
// fails to start gives its tab back here instead of losing it.
struct HandedOverTab {
    pdf::Bytes pdf;  // the state handed over (the history went with it)
    std::optional<std::filesystem::path> path;
    bool modified = false;
    std::string name;
    std::shared_ptr<DetachedWindowWatch> watch;
};

class AppState;

// A rewrite of the active document running on a worker from a copy of its bytes. The document is
// changed only when the work has ended, by `finish` on the window's thread, and only while the
// document is still the one, in the state, the work started from.
// The words a job is shown with.
struct JobWords {
    std::string title;      // the progress window's, "Caviardage en cours"
    std::string text;       // what it does, "1 zone(s) sur 1 page(s)"
    std::string action;     // the words before " impossible : ", "Caviardage"
    std::string cancelled;  // the status when given up, before "." or " : le document a changé."
};

struct DocumentJob {
    JobWords words;
    OcrTarget target;                           // the document and state the work started from
    std::chrono::steady_clock::time_point started;
    std::unique_ptr<services::BackgroundWork> work;
    std::function<void(AppState&)> finish;      // reads the work's result and installs it
};

// A file a job writes beside its destination, renamed over it once the job is done. Removed when
// the last holder lets it go: after the rename there is nothing left to remove, and a job given up
// or refused leaves nothing beside the destination.
struct StagedFile {
    explicit StagedFile(std::filesystem::path staged) : path(std::move(staged)) {}
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    const std::filesystem::path path;
};

struct JobsState {
    std::optional<ocr::OcrJob> ocr;
    OcrTarget ocr_target;
    std::optional<DocumentJob> document;
    // Work given up with "Annuler": its result is dropped, and its thread is let finish here
    // instead of the window waiting for it.
    std::vector<std::unique_ptr<services::BackgroundWork>> abandoned;
    std::vector<HandedOverTab> handed_over;
};

}  // namespace app
