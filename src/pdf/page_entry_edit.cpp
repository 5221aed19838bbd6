#include "pdf/document.h"

#include <algorithm>

#include "pdf/normalize_job.h"

// Changes of page dictionary entries (rotation, boxes) that go before the normalisation of the
// bytes as read: a page turn right after opening a large file is made at once instead of waiting
// seconds for the normalisation. They are made on the engine document as read and noted; when the
// normalised bytes come in, the noted changes are made again on them, and the undo steps of those
// changes are replaced by the normalised states, so that the history ends as if the change had
// waited.

pdf::Status Document::edit_page_entries(std::size_t index, PageEntryChange change) {
    // A normalisation already over goes in first, and the change is made on its bytes.
    if (edit_depth_ == 0 && normalize_job_ && normalize_job_->finished()) settle_normalisation(true);
    const bool goes_first = edit_depth_ == 0 && normalize_job_ != nullptr;
    going_before_normalisation_ = goes_first;
    // The page is changed through the handle the view reads and renders it by: its content, parsed
    // once for its last rendering, is not parsed again for the change nor for the next rendering.
    keeping_open_page_ = true;
    auto done = edit(true, [&]() -> pdf::Status {
        auto page = kept_page(index);
        if (!page) return pdf::fail(page.error());
        mark_engine_changed();
        return change(*page);
    });
    keeping_open_page_ = false;
    going_before_normalisation_ = false;
    if (done && goes_first) deferred_edits_.emplace_back(index, std::move(change));
    return done;
}

namespace {

using DeferredEdits = std::vector<std::pair<std::size_t, Document::PageEntryChange>>;

// Makes `edits` again on `engine` (loaded from the normalised bytes), in their order; returns the
// state before each of them.
pdf::Result<std::vector<pdf::StateBytes>> replay(const DeferredEdits& edits, pdf::EngineDocument& engine) {
    std::vector<pdf::StateBytes> before;
    for (const auto& [index, change] : edits) {
        if (before.empty()) {
            before.push_back(engine.source_state());
        } else if (engine.appends_to_source()) {
            auto state = engine.state_with_update();
            if (!state) return pdf::fail(state.error());
            before.push_back(std::move(*state));
        } else {
            auto whole = engine.save_to_bytes();
            if (!whole) return pdf::fail(whole.error());
            before.emplace_back(std::move(*whole));
        }
        if (index >= engine.page_count()) return pdf::fail(pdf::AppError::format("Page {} inexistante", index + 1));
        pdf::PageHandle page(pdf::engine().FPDF_LoadPage(engine.handle(), static_cast<int>(index)));
        if (!page) return pdf::fail(pdf::engine_error("ouverture d'une page"));
        if (auto changed = change(page.get()); !changed) return pdf::fail(changed.error());
    }
    return before;
}

}  // namespace

bool Document::take_normalised_engine(pdf::EngineDocument engine, bool page_tree_rebuilt) {
    const DeferredEdits deferred = std::exchange(deferred_edits_, {});
    if (!deferred.empty()) {
        // Pages rebuilt from a broken tree may not be those the changes were made on: what the
        // user changed, on the pages shown, stands.
        if (page_tree_rebuilt) return false;
        auto before = replay(deferred, engine);
        if (!before) return false;
        // The oldest of those steps may have been dropped by the undo limit.
        const std::size_t kept = std::min(before->size(), undo_stack_.size());
        std::move(before->end() - static_cast<std::ptrdiff_t>(kept), before->end(),
                  undo_stack_.end() - static_cast<std::ptrdiff_t>(kept));
    }
    retired_engine_ = std::move(engine_);
    raise_counters(page_tree_rebuilt);
    install_engine(std::move(engine));
    if (page_tree_rebuilt) repaired_at_open_ = true;
    // The changes were made again in place: the loaded bytes no longer describe the state.
    if (!deferred.empty()) mark_engine_changed();
    return true;
}
