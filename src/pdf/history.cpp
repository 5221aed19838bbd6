#include "pdf/document.h"

// The edit transaction and the history: snapshots, reload, begin/end/commit/roll back, composite
// changes, merging of a continuous edit, undo and redo.
//
// The snapshot cache always describes the engine document of the current state when its key
// equals the generation: every in-place change drops it (mark_engine_changed), every reload puts
// the loaded bytes there. A snapshot can therefore never predate a change made in the same
// transaction.

void Document::raise_counters(bool layout_changed) {
    engine_.drop_kept_page();
    ++generation_;
    if (layout_changed) ++revision_;
}

void Document::update_modified() { modified_ = !saved_position_ || *saved_position_ != undo_stack_.size(); }

void Document::trim_undo_to_limit() {
    if (undo_stack_.size() <= undo_limit_) return;
    const std::size_t excess = undo_stack_.size() - undo_limit_;
    undo_stack_.erase(undo_stack_.begin(), undo_stack_.begin() + static_cast<std::ptrdiff_t>(excess));
    // The saved state moves down with the steps; when it was among the dropped ones it is gone.
    if (saved_position_) {
        saved_position_ = *saved_position_ >= excess ? std::optional(*saved_position_ - excess) : std::nullopt;
    }
}

FPDF_DOCUMENT Document::edit_handle() {
    settle_normalisation(true);
    mark_engine_changed();
    return engine_.handle();
}

pdf::Result<pdf::PageHandle> Document::edit_page(std::size_t index) {
    settle_normalisation(true);
    mark_engine_changed();
    return page(index);
}

void Document::mark_engine_changed() {
    // A change made in place on the bytes as read: a normalisation of those bytes would undo it.
    normalize_job_.reset();
    engine_.drop_kept_page();
    snapshot_cache_.value.reset();
    annotation_cache_.value.reset();
    // Bytes reloaded earlier in this change no longer hold its result.
    loaded_bytes_.reset();
}

std::shared_ptr<const void> Document::annotation_cache() const {
    return annotation_cache_.key == generation_ ? annotation_cache_.value : nullptr;
}

void Document::set_annotation_cache(std::shared_ptr<const void> index) const {
    annotation_cache_ = {generation_, std::move(index)};
}

// ---------------------------------------------------------------------------------------------
// Snapshots and reload

pdf::Result<pdf::SharedBytes> Document::fresh_snapshot() const {
    auto fresh = engine_.save_to_bytes();
    if (!fresh) return pdf::fail(fresh.error());
    return pdf::share(std::move(*fresh));
}

pdf::Result<pdf::SharedBytes> Document::snapshot() const {
    // A change inside another serialises afresh and leaves the cache to the outer one.
    if (edit_depth_ >= 2) return fresh_snapshot();
    if (snapshot_cache_.key == generation_ && snapshot_cache_.value) return snapshot_cache_.value;
    auto fresh = fresh_snapshot();
    if (!fresh) return fresh;
    snapshot_cache_ = {generation_, *fresh};
    return fresh;
}

pdf::Result<pdf::Bytes> Document::snapshot_vec() const {
    if (edit_depth_ != 0) return engine_.save_to_bytes();
    auto shared = snapshot();
    if (!shared) return pdf::fail(shared.error());
    return pdf::Bytes(**shared);
}

pdf::Status Document::reload_bytes(pdf::Bytes bytes) {
    pdf::SharedBytes shared = pdf::share(std::move(bytes));
    auto engine = pdf::EngineDocument::load(shared);
    if (!engine) return pdf::fail(engine.error());
    install_engine(std::move(*engine), shared);
    loaded_bytes_ = std::move(shared);
    return {};
}

// ---------------------------------------------------------------------------------------------
// Transaction

pdf::Result<pdf::SharedBytes> Document::begin_edit() {
    // A change starts from the normalised bytes: its undo step and its result hold them.
    if (edit_depth_ == 0) settle_normalisation(true);
    // Nested inside another change, the start is serialised afresh: the cache belongs to the outer one.
    auto start = edit_depth_ == 0 ? snapshot() : fresh_snapshot();
    if (!start) return start;
    loaded_bytes_.reset();
    ++edit_depth_;
    return start;
}

std::optional<pdf::SharedBytes> Document::end_edit() {
    if (edit_depth_ > 0) --edit_depth_;
    std::optional<pdf::SharedBytes> loaded = std::exchange(loaded_bytes_, std::nullopt);
    if (edit_depth_ == 0) return loaded;
    return std::nullopt;
}

void Document::roll_back(pdf::SharedBytes start) {
    loaded_bytes_.reset();
    auto engine = pdf::EngineDocument::load(start);
    // Whatever happens below, the content may differ from what editors and caches saw.
    raise_counters(false);
    // The failed work may have read geometry of a half-changed layout under the current revision.
    geometry_cache_.value.clear();
    if (engine) {
        install_engine(std::move(*engine), std::move(start));
        return;
    }
    // The state before the change cannot be put back: what the failed work left stays, and it
    // must not pass for the saved file.
    mark_engine_changed();
    saved_position_.reset();
    update_modified();
}

void Document::commit_edit(pdf::SharedBytes start, std::optional<pdf::SharedBytes> loaded, bool layout_changed) {
    // The cache still names the state before this change; letting go of it first lets the start
    // snapshot be taken over instead of copied.
    if (snapshot_cache_.value == start) snapshot_cache_.value.reset();
    pdf::Bytes before = pdf::take_or_copy(std::move(start));

    if (saved_position_ && *saved_position_ > undo_stack_.size()) saved_position_.reset();
    undo_stack_.push_back(std::move(before));
    trim_undo_to_limit();
    redo_stack_.clear();
    update_modified();
    raise_counters(layout_changed);
    if (loaded && *loaded) snapshot_cache_ = {generation_, std::move(*loaded)};
}

// ---------------------------------------------------------------------------------------------
// Composite changes

pdf::Result<Document::CompositeStart> Document::begin_composite() {
    if (edit_depth_ == 0) settle_normalisation(true);
    auto bytes = snapshot_vec();
    if (!bytes) return pdf::fail(bytes.error());
    CompositeStart start{std::move(*bytes), undo_stack_.size(), undo_limit_, std::move(redo_stack_), saved_position_};
    redo_stack_.clear();
    undo_limit_ = std::numeric_limits<std::size_t>::max();
    return start;
}

void Document::end_composite(CompositeStart start, bool success) {
    undo_limit_ = start.undo_limit;
    const bool pushed = undo_stack_.size() > start.undo_length;
    if (undo_stack_.size() > start.undo_length) {
        undo_stack_.resize(start.undo_length);
    }
    if (success && pushed) {
        // One new step: the redo steps are gone, and with them a saved state that was among them.
        saved_position_ = start.saved_position && *start.saved_position <= start.undo_length
                              ? start.saved_position
                              : std::nullopt;
        undo_stack_.push_back(std::move(start.bytes));
        trim_undo_to_limit();
        update_modified();
        return;
    }
    redo_stack_ = std::move(start.redo);
    saved_position_ = start.saved_position;
    if (success) {
        update_modified();
        return;
    }
    pdf::SharedBytes before = pdf::share(std::move(start.bytes));
    if (auto engine = pdf::EngineDocument::load(before); engine) {
        raise_counters(true);
        install_engine(std::move(*engine), std::move(before));
    } else {
        // As in roll_back: the parts' changes stay, so the document cannot claim to be saved.
        raise_counters(true);
        mark_engine_changed();
        saved_position_.reset();
    }
    update_modified();
}

pdf::Status Document::composite(const std::vector<std::function<pdf::Status()>>& parts) {
    auto start = begin_composite();
    if (!start) return pdf::fail(start.error());
    for (const auto& part : parts) {
        if (auto done = part(); !done) {
            end_composite(std::move(*start), false);
            return done;
        }
    }
    end_composite(std::move(*start), true);
    return {};
}

void Document::merge_last_undo_step() {
    if (undo_stack_.size() < 2) return;
    if (saved_position_ && *saved_position_ == undo_stack_.size() - 1) return;
    undo_stack_.pop_back();
}

void Document::forget_saved_state() {
    saved_position_.reset();
    update_modified();
}

// ---------------------------------------------------------------------------------------------
// Undo and redo

pdf::Result<bool> Document::step_history(std::vector<pdf::Bytes>& from, std::vector<pdf::Bytes>& to) {
    if (from.empty()) return false;
    auto current = snapshot();
    if (!current) return pdf::fail(current.error());
    pdf::SharedBytes target = pdf::share(std::move(from.back()));
    auto engine = pdf::EngineDocument::load(target);
    if (!engine) {
        from.back() = pdf::take_or_copy(std::move(target));
        return pdf::fail(engine.error());
    }
    from.pop_back();
    raise_counters(true);
    install_engine(std::move(*engine), std::move(target));
    // The old engine document and the cache let go of the current bytes: take them over. No limit
    // applies here: redo only brings back steps undone before.
    to.push_back(pdf::take_or_copy(std::move(*current)));
    update_modified();
    return true;
}

pdf::Result<bool> Document::undo() { return step_history(undo_stack_, redo_stack_); }

pdf::Result<bool> Document::redo() { return step_history(redo_stack_, undo_stack_); }
