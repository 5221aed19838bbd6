#include "pdf/document.h"

#include <algorithm>

// The edit transaction and the history: snapshots, reload, begin/end/commit/roll back, composite
// changes, merging of a continuous edit, undo and redo.
//
// The snapshot cache always describes the engine document of the current state when its key
// equals the generation: every in-place change drops it (mark_engine_changed), every reload puts
// the loaded bytes there. A snapshot can therefore never predate a change made in the same
// transaction.
//
// The history keeps states (pdf/state_bytes.h), not snapshots: the state before a change is the
// file the engine document was loaded from while the engine has not changed it, and that file
// followed by the engine's update once it has. A page turn's undo step then shares the file with
// the engine document instead of copying it, and never makes the engine read and write every
// object of a large file as a snapshot does.

void Document::raise_counters(bool layout_changed) {
    if (!keeping_open_page_) engine_.drop_kept_page();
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
    // A change made in place on the bytes as read: a normalisation of those bytes would undo it,
    // unless the change is made again on them when they come in.
    if (!going_before_normalisation_) normalize_job_.reset();
    if (!keeping_open_page_) engine_.drop_kept_page();
    snapshot_cache_.value.reset();
    updated_state_.value = {};
    annotation_cache_.value.reset();
    engine_changed_ = true;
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

pdf::Result<pdf::StateBytes> Document::current_state() const {
    // A snapshot already made is what undo must bring back byte for byte: whoever read it may
    // compare. Only a state nobody serialised is kept as the engine's update.
    if (edit_depth_ < 2 && snapshot_cache_.key == generation_ && snapshot_cache_.value) return {snapshot_cache_.value};
    const pdf::StateBytes& source = engine_.source_state();
    if (!engine_changed_ && !source.empty()) return source;
    if (engine_.appends_to_source()) {
        // The engine's update holds every object it has read, which after many pages costs about
        // as much as a save: kept until the engine document changes again, so that a change and
        // the protection inside it write it once.
        if (updated_state_.key == generation_ && !updated_state_.value.empty()) return updated_state_.value;
        if (auto updated = engine_.state_with_update()) {
            updated_state_ = {generation_, *updated};
            return updated;
        }
    }
    auto whole = snapshot();
    if (!whole) return pdf::fail(whole.error());
    return pdf::StateBytes(std::move(*whole));
}

pdf::Result<pdf::SharedBytes> Document::current_file() const {
    if (edit_depth_ < 2 && snapshot_cache_.key == generation_ && snapshot_cache_.value) return snapshot_cache_.value;
    auto state = current_state();
    if (!state) return pdf::fail(state.error());
    return state->whole();
}

std::size_t Document::history_bytes() const {
    std::vector<const pdf::Bytes*> counted{engine_.source_bytes().get(), engine_.source_state().base().get(),
                                           engine_.source_state().update().get()};
    std::size_t total = 0;
    const auto count = [&](const pdf::SharedBytes& bytes) {
        if (!bytes || std::find(counted.begin(), counted.end(), bytes.get()) != counted.end()) return;
        counted.push_back(bytes.get());
        total += bytes->size();
    };
    for (const auto* steps : {&undo_stack_, &redo_stack_}) {
        for (const pdf::StateBytes& step : *steps) {
            count(step.base());
            count(step.update());
        }
    }
    return total;
}

pdf::Status Document::reload_bytes(pdf::Bytes bytes) {
    pdf::SharedBytes shared = pdf::share(std::move(bytes));
    auto engine = pdf::EngineDocument::load(shared);
    if (!engine) return pdf::fail(engine.error());
    install_engine(std::move(*engine));
    loaded_bytes_ = std::move(shared);
    return {};
}

// ---------------------------------------------------------------------------------------------
// Transaction

pdf::Result<pdf::StateBytes> Document::begin_edit() {
    // A change starts from the normalised bytes: its undo step and its result hold them (a change
    // of page entries goes first, and is made again on them when they come in).
    if (edit_depth_ == 0) settle_normalisation(true);
    auto start = current_state();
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

void Document::roll_back(pdf::StateBytes start) {
    loaded_bytes_.reset();
    // Whatever happens below, the content may differ from what editors and caches saw.
    raise_counters(false);
    // The failed work may have read geometry of a half-changed layout under the current revision.
    geometry_cache_.value.clear();
    if (install_state(start)) return;
    // The state before the change cannot be put back: what the failed work left stays, and it
    // must not pass for the saved file.
    mark_engine_changed();
    saved_position_.reset();
    update_modified();
}

void Document::commit_edit(pdf::StateBytes start, std::optional<pdf::SharedBytes> loaded, bool layout_changed) {
    if (saved_position_ && *saved_position_ > undo_stack_.size()) saved_position_.reset();
    undo_stack_.push_back(std::move(start));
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
    auto state = current_state();
    if (!state) return pdf::fail(state.error());
    CompositeStart start{std::move(*state), undo_stack_.size(), undo_limit_, std::move(redo_stack_), saved_position_};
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
        undo_stack_.push_back(std::move(start.state));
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
    raise_counters(true);
    if (!install_state(start.state)) {
        // As in roll_back: the parts' changes stay, so the document cannot claim to be saved.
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

pdf::Result<bool> Document::step_history(std::vector<pdf::StateBytes>& from, std::vector<pdf::StateBytes>& to) {
    if (from.empty()) return false;
    // The steps of changes that went before the normalisation become normalised states first.
    if (!deferred_edits_.empty()) settle_normalisation(true);
    auto current = current_state();
    if (!current) return pdf::fail(current.error());
    auto engine = pdf::EngineDocument::load(from.back());
    if (!engine) return pdf::fail(engine.error());
    from.pop_back();
    raise_counters(true);
    install_engine(std::move(*engine));
    // No limit applies here: redo only brings back steps undone before.
    to.push_back(std::move(*current));
    update_modified();
    return true;
}

pdf::Result<bool> Document::undo() { return step_history(undo_stack_, redo_stack_); }

pdf::Result<bool> Document::redo() { return step_history(redo_stack_, undo_stack_); }
