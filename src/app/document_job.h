#pragma once
// Building a DocumentJob (app/jobs_state.h) from typed work: `work` runs on the worker and
// returns pdf::Result<T>; once it has ended, the window's thread hands its value to `install`, or
// shows its error as "{words.action} impossible : {message}".
//
//   state.start_document_job(make_document_job<Outcome>(
//       {"Compression en cours", "Images du document", "Compression", "Compression annulée"},
//       [bytes] { return rewrite(*bytes); },
//       [](AppState& s, Outcome outcome) { ... }));

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/app_state.h"

namespace app {

// The bytes a job on `document` starts from: those its changes start from, the open's
// normalisation swapped in first.
pdf::Result<pdf::SharedBytes> job_bytes(Document& document);
// A document of its own holding `bytes`, for work on a worker: the operations made for the active
// document then read or change this copy, never the document the window shows.
pdf::Result<Document> document_copy(const pdf::Bytes& bytes);
// `bytes` after `change` ran on a copy of them; `change`'s error otherwise.
pdf::Result<pdf::Bytes> changed_copy(const pdf::Bytes& bytes, const std::function<pdf::Status(Document&)>& change);
// Makes `bytes`, a state a job made from the document's own, the document's content, one undo step.
pdf::Status install_job_bytes(Document& document, pdf::Bytes bytes, bool layout_changed);

template <typename T>
DocumentJob make_document_job(JobWords words, std::function<pdf::Result<T>()> work,
                              std::function<void(AppState&, T)> install) {
    auto result = std::make_shared<std::optional<pdf::Result<T>>>();
    DocumentJob job;
    const std::string action = words.action;
    job.words = std::move(words);
    job.work = std::make_unique<services::BackgroundWork>([result, work = std::move(work)] {
        try {
            *result = work();
        } catch (const std::exception& e) {
            // Out of memory on a huge or hostile file: the work failed, the program goes on.
            *result = pdf::fail(pdf::AppError::message(e.what()));
        }
    });
    job.finish = [result, action, install = std::move(install)](AppState& state) {
        if (!*result) return;
        if (!**result) {
            state.show_error(action + " impossible : " + (**result).error().message());
            return;
        }
        install(state, std::move(***result));
    };
    return job;
}

}  // namespace app
