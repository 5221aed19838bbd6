#pragma once
// One open PDF: the engine document of the current state, its file, the whole-file undo and redo
// history, the change counters and the caches that spare the engine repeated work.
//
// Every change runs as one edit transaction (begin_edit, the work, end_edit, then roll_back or
// commit_edit), either on the engine road (the engine document is changed in place) or on the
// object-model road (the current bytes are parsed with qpdf, edited, written and reloaded with
// reload_bytes). `Document::edit` runs those steps around a piece of work.
//
// Sections of this header:
//   1. Geometry, rendering and information records
//   2. The document: creation, reading, rendering
//   3. Edit transaction and history
//   4. Saving
//   5. Page-content protection, the steps an engine edit of a page's objects takes
//
// The other modules' operations on a document are functions of those modules taking it
// (annotations::add_markup(Document&, …), text::commit_paragraph, objects::insert_image, …),
// declared in their own headers, so that changing one rebuilds that module and its callers only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/background_release.h"
#include "pdf/bytes.h"
#include "pdf/colour.h"
#include "pdf/engine.h"
#include "pdf/engine_document.h"
#include "pdf/engine_handles.h"
#include "pdf/page_edit_road.h"
#include "pdf/page_elements.h"
#include "pdf/state_bytes.h"

class QPDF;
class QPDFObjectHandle;

namespace pdf {

// ---------------------------------------------------------------------------------------------
// 1. Geometry, rendering and information records

// One page's geometry, in PDF points.
struct PageGeometry {
    float width = 0;           // as the engine reports it, unrotated
    float height = 0;
    float display_width = 0;   // height when rotated by 90 or 270 degrees, else width
    float display_height = 0;
    std::uint32_t rotation = 0;  // 0, 90, 180 or 270
    float origin_x = 0;        // lower-left corner of the page's bounding box
    float origin_y = 0;
};

// A whole page rendered to RGBA, rows top to bottom.
struct RenderedPage {
    std::vector<std::uint8_t> pixels;  // pixel_width × pixel_height × 4
    std::int32_t pixel_width = 0;
    std::int32_t pixel_height = 0;
    float page_width = 0;   // points, unrotated
    float page_height = 0;
};

// The document information dictionary as the engine reads it; absent keys are empty.
struct DocumentInfo {
    std::string title;
    std::string author;
    std::string subject;
    std::string keywords;
    std::string creator;
    std::string producer;
};

// The normalisation of opened bytes, run on a worker (pdf/normalize_job.h).
class NormalizeJob;

}  // namespace pdf

// ---------------------------------------------------------------------------------------------
// 2. The document

class Document {
public:
    static constexpr std::size_t kUndoLimit = 30;
    static constexpr float kBlankPageWidth = 595;
    static constexpr float kBlankPageHeight = 842;

    // A new document: without a path one blank 595 × 842 page; with a path, that file.
    static pdf::Result<Document> open(std::optional<std::filesystem::path> path);

    // A file read and loaded by open_file.
    struct OpenedFile {
        pdf::EngineDocument engine;
        pdf::SharedBytes bytes;  // what the engine loaded
        bool repaired = false;   // the bytes were rebuilt from a damaged file or page tree
        // The pages the file declares, when that is more than the engine could read of it.
        std::optional<std::size_t> declared_pages;
    };
    // Reads and loads a file; returns the engine document and the bytes it was loaded from (open
    // and reopen then normalise them on a worker). A broken page tree is rebuilt before the engine
    // sees the file, and a file the engine refuses (or finds no page in) is recovered from what
    // can be read of it (pdf/damaged_file.h); the file itself is only read. Used by open and
    // reopen only.
    static pdf::Result<OpenedFile> open_file(const std::shared_ptr<const pdf::PdfiumBinding>& binding,
                                             const std::filesystem::path& path);
    // Whether the content was rebuilt from a damaged file when it was last opened (open, reopen).
    bool repaired_at_open() const { return repaired_at_open_; }
    // The pages the document's file declares when fewer could be read from it at opening; nothing
    // otherwise, and nothing once the document was saved (its file then holds what it shows).
    // Replacing that file would lose the pages that were not read: the save command asks first.
    std::optional<std::size_t> declared_pages_at_open() const { return declared_pages_at_open_; }

    // What saving does to the signatures of a file opened with a signed signature field
    // (pdf/signatures.h). Such a file is not normalised, and while every change since it was
    // opened was made in place by the engine, a save appends one update to its bytes as read, so
    // that each signature still covers its revision. Changes that rewrite the file (redaction,
    // compression, any change through the object model, undoing into such a state) or that remove
    // or reorder pages cannot be saved that way: the save then writes the file whole, and the
    // signatures no longer match it, which the user must accept first.
    enum class SignedSave { NotSigned, KeepsSignatures, BreaksSignatures };
    SignedSave signed_save() const;
    // Marks the document as changed in a way that a save must not hide in an update of the signed
    // file (removed or reordered pages: their content would stay readable in the signed revision).
    void mark_signature_breaking() { signature_breaking_ = true; }

    // Replaces the content by the file at `path`, with a fresh history.
    pdf::Status reopen(const std::filesystem::path& path);
    // Replaces the whole state by one handed over from another process.
    pdf::Status restore(pdf::Bytes bytes, std::optional<std::filesystem::path> path, bool modified,
                        std::vector<pdf::Bytes> undo, std::vector<pdf::Bytes> redo);
    // Replaces the content by max(count, 1) blank pages, no path, fresh history.
    pdf::Status reset_blank(std::size_t count);
    // Makes `bytes` (normalised as an opened file is) the whole content, with `path`, a fresh
    // history and no unsaved change. "Le PDF ne contient aucune page." for a file without pages;
    // on any failure the document stays as it was.
    pdf::Status load_bytes(pdf::Bytes bytes, std::optional<std::filesystem::path> path);

    // The bytes of an opened file (open, reopen, load_bytes) are normalised on a worker thread
    // while the file is shown as read. This swaps the normalised bytes in once the worker has
    // finished or, with `wait`, after waiting for it; true when the engine document was replaced
    // (the generation is raised; the pixels are the same). The frame calls it without waiting;
    // changes, saves and hand-offs wait through it, so their bytes are always the normalised ones
    // (changes of page entries alone go first and are made again on them: edit_page_entries).
    // An engine document replaced here lives until the next call, so page handles opened from it
    // in the same call chain stay valid.
    bool settle_normalisation(bool wait);
    // True while a normalisation runs or waits to be swapped in.
    bool normalisation_pending() const { return normalize_job_ != nullptr; }

    // A change of one page's dictionary entries alone (its rotation, its boxes), which the
    // normalisation leaves as they are. `change` gets the page opened for the change. It is one
    // undo step like any other, but made at once even while the normalisation of the bytes as read
    // runs: when the normalised bytes come in, the change is made again on them (`change` must
    // therefore do the same on any page like the one it got, and own what it uses), and the undo
    // steps hold the normalised states. pdf/page_entry_edit.cpp.
    using PageEntryChange = std::function<pdf::Status(FPDF_PAGE page)>;
    pdf::Status edit_page_entries(std::size_t index, PageEntryChange change);

    std::size_t page_count() const;
    // Opens a page; it must not outlive this document's engine document.
    pdf::Result<pdf::PageHandle> page(std::size_t index) const;
    pdf::Result<pdf::PageGeometry> page_size(std::size_t index) const;
    pdf::Result<pdf::RenderedPage> render_page(std::size_t index, float width) const;
    std::string display_name() const;
    pdf::DocumentInfo info() const;
    // Names this document among all those of the process for as long as it lives (its tab's
    // life): edits, undo, reopening and the normalisation swap keep it. Never 0.
    std::uint64_t identity() const { return identity_; }

    // The engine document of the current state, for reading. Work that changes the engine
    // document in place (the engine road) must use edit_handle() or edit_page() instead, so that
    // the cached bytes of the current state are dropped.
    const pdf::EngineDocument& engine() const { return engine_; }
    FPDF_DOCUMENT handle() const { return engine_.handle(); }
    FPDF_FORMHANDLE form_handle() const { return engine_.form(); }
    const std::shared_ptr<const pdf::PdfiumBinding>& binding() const { return binding_; }

    // The engine document for an in-place change; marks the current state as changed.
    FPDF_DOCUMENT edit_handle();
    // Opens a page for an in-place change; marks the current state as changed.
    pdf::Result<pdf::PageHandle> edit_page(std::size_t index);
    // Tells the document that its engine document was changed in place: drops the snapshot and
    // annotation caches and the loaded bytes, which no longer describe the current state.
    void mark_engine_changed();

    // The annotations module's style index for the current generation, or null when none was
    // stored since the last change. Type-erased: that module knows the real type.
    std::shared_ptr<const void> annotation_cache() const;
    // Stores the index for the current generation.
    void set_annotation_cache(std::shared_ptr<const void> index) const;

    // Fields other modules read.
    const std::optional<std::filesystem::path>& path() const { return path_; }
    bool modified() const { return modified_; }
    std::uint64_t generation() const { return generation_; }
    std::uint64_t revision() const { return revision_; }
    std::optional<std::size_t> saved_position() const { return saved_position_; }
    // The states that undo and redo bring back, oldest first. A state reached by changes the
    // engine made in place is kept as the file those changes started from, which it shares with
    // the states before it, followed by the engine's update for them.
    const std::vector<pdf::StateBytes>& undo_stack() const { return undo_stack_; }
    const std::vector<pdf::StateBytes>& redo_stack() const { return redo_stack_; }
    // The bytes that the undo and redo steps alone keep in memory: each buffer counted once, and
    // none that the engine document of the current state holds too.
    std::size_t history_bytes() const;
    std::size_t edit_depth() const { return edit_depth_; }

    // -----------------------------------------------------------------------------------------
    // 3. Edit transaction and history

    // The bytes of the current state (cached per generation at depth 0 and 1), written whole.
    pdf::Result<pdf::SharedBytes> snapshot() const;
    pdf::Result<pdf::Bytes> snapshot_vec() const;
    // The bytes of the current state for reading: the snapshot when it is at hand, else the file
    // the engine document was loaded from followed by the engine's update for the changes made in
    // place since, which costs a copy of that file instead of the engine reading and writing
    // every object. Such bytes may still hold objects the changes replaced, which a reader that
    // follows references from the trailer never meets; work that writes a file uses snapshot().
    pdf::Result<pdf::SharedBytes> current_file() const;
    // Makes `bytes` the engine document of the current state (object-model road). They must be a
    // state of this document: they are not normalised.
    pdf::Status reload_bytes(pdf::Bytes bytes);

    // What a composite change keeps to put the history back as it was when it fails or changes
    // nothing: the redo steps (held here while the parts run, whose commits would drop them) and
    // the saved position.
    struct CompositeStart {
        pdf::StateBytes state;
        std::size_t undo_length = 0;
        std::size_t undo_limit = 0;
        std::vector<pdf::StateBytes> redo;
        std::optional<std::size_t> saved_position;
    };

    // Starts a change: returns the bytes of the state before it (the start state).
    pdf::Result<pdf::StateBytes> begin_edit();
    // Ends the work of a change; returns the bytes last reloaded by the outermost change, if any.
    std::optional<pdf::SharedBytes> end_edit();
    // Puts the state of `start` back after failed work; the history is untouched. Should even
    // that fail, the document is marked modified with no saved state, never silently unmodified.
    void roll_back(pdf::StateBytes start);
    // Records a successful change as one undo step.
    void commit_edit(pdf::StateBytes start, std::optional<pdf::SharedBytes> loaded, bool layout_changed);

    pdf::Result<CompositeStart> begin_composite();
    void end_composite(CompositeStart start, bool success);

    // Runs `work` (a callable returning pdf::Result<T> or pdf::Status) as one edit transaction:
    // begin, work, end, then commit or roll back. `layout_changed` is true for work that changes
    // the list of pages or their geometry. Defined below the class.
    template <typename Work>
    auto edit(bool layout_changed, Work&& work) -> std::invoke_result_t<Work&>;
    // Runs several parts as one undo step; the first failing part ends and undoes the whole.
    pdf::Status composite(const std::vector<std::function<pdf::Status()>>& parts);

    pdf::Result<bool> undo();
    pdf::Result<bool> redo();
    void merge_last_undo_step();
    // Makes the content count as never saved (no saved position, modified), so that closing asks
    // to save: content loaded from bytes that no file holds, such as an extract in a new tab.
    void forget_saved_state();

    // -----------------------------------------------------------------------------------------
    // 4. Saving

    // Saves to the document's own path; returns that path.
    pdf::Result<std::filesystem::path> save();
    pdf::Status save_to(const std::filesystem::path& target);

    // -----------------------------------------------------------------------------------------
    // 5. Page-content protection and restoration (src/pdf/protect*)

    // Moves the content of page `index` that the engine would lose (Type3 text, pattern-painted
    // paths, shadings) into marked forms before an engine edit of its objects. True when the engine
    // document was replaced by the protected version: the caller must then restore the page after
    // its edit (pdf::edit_page_objects in src/pdf/protect.h does all of this). Page-object indices
    // stay valid. Call inside an edit transaction.
    pdf::Result<bool> prepare_page_for_edit(std::size_t index);
    // Page `index` (0-based) of `q`, which must hold a serialisation of the current state (a
    // snapshot or a fresh save); nothing when the page list is shorter. The same page qpdf's page
    // list gives, found without reading every page when the page tree is the one seen last time.
    std::optional<QPDFObjectHandle> current_page_object(QPDF& q, std::size_t index) const;
    // Takes `bytes`, a serialisation of the current state made inside a running change, as that
    // state's bytes: later steps and the commit use them instead of serialising again.
    void keep_serialised_state(pdf::SharedBytes bytes);
    // Runs `work` with `stand_in` as the engine document (a page cut out of the file and edited
    // alone), then puts the document's own back. The document's own is not changed by this.
    pdf::Status with_engine_stand_in(pdf::EngineDocument& stand_in, const std::function<pdf::Status()>& work);

    Document(Document&&) noexcept = default;
    Document& operator=(Document&&) noexcept = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    ~Document() = default;

private:
    // A cache cell valid while its key equals the counter it is keyed on.
    template <typename Value>
    struct KeyedCell {
        std::uint64_t key = 0;
        Value value{};
    };
    struct GeometryEntry {
        bool filled = false;
        pdf::PageGeometry geometry;
    };

    Document(pdf::EngineDocument engine, std::shared_ptr<const pdf::PdfiumBinding> binding);

    // Remembers `bytes`, those of a file just opened, when they hold a signed signature field.
    void keep_signed_original(const pdf::SharedBytes& bytes);
    // Starts normalising `bytes` (those of a file just installed) on a worker.
    void start_normalisation(pdf::SharedBytes bytes);
    // Makes `engine` the whole content with a fresh history (not modified, saved position 0):
    // reopen, blank reset and loading new bytes. The bytes it was loaded from, if any, become the
    // cached snapshot. Raises both counters.
    void install_new_content(pdf::EngineDocument engine, std::optional<std::filesystem::path> path);
    // Replaces the engine document by `engine`, whose source bytes then describe the current
    // state (cached for the current generation when they are a file written whole).
    void install_engine(pdf::EngineDocument engine);
    // Loads `state` and makes it the current one; the error of a state that does not load.
    pdf::Status install_state(const pdf::StateBytes& state);
    // The engine document serialised now, bypassing the cache.
    pdf::Result<pdf::SharedBytes> fresh_snapshot() const;
    // The bytes of the current state for the history: the snapshot when one was made, else those
    // the engine document was loaded from while it is unchanged, else those followed by the
    // engine's update when it can write one, else a new snapshot.
    pdf::Result<pdf::StateBytes> current_state() const;
    // Drops the oldest undo steps beyond undo_limit_, moving the saved position with them.
    void trim_undo_to_limit();
    // Undo (from undo to redo) or redo (the reverse): loads the last state of `from` and pushes the
    // current one onto `to`; false when `from` is empty. Changes nothing when it fails.
    pdf::Result<bool> step_history(std::vector<pdf::StateBytes>& from, std::vector<pdf::StateBytes>& to);
    // modified_ from the saved position and the undo depth.
    void update_modified();
    // Raises generation_ (and revision_ when the page layout may have changed) and forgets what
    // the caches keyed on them held.
    void raise_counters(bool layout_changed);
    // Swaps in `engine`, loaded from the normalised bytes, with the changes made meanwhile made
    // again on it and their undo steps replaced by its states; false, changing nothing, when they
    // cannot be made again.
    bool take_normalised_engine(pdf::EngineDocument engine, bool page_tree_rebuilt);
    // The engine document's kept page `index` (geometry and rendering read it); a missing page is
    // an error. Borrowed: valid until the next kept page is asked for or the content changes.
    pdf::Result<FPDF_PAGE> kept_page(std::size_t index) const;

    std::uint64_t identity_;
    pdf::EngineDocument engine_;
    // The engine document that a normalisation swap replaced, kept until the next settle.
    std::optional<pdf::EngineDocument> retired_engine_;
    // The normalisation of the bytes the current state was opened from, while it runs.
    std::shared_ptr<pdf::NormalizeJob> normalize_job_;
    // Changes of page entries made while it ran (page index and change), in their order; the last
    // undo steps are theirs.
    std::vector<std::pair<std::size_t, PageEntryChange>> deferred_edits_;
    // True while such a change runs: the normalisation goes on and is not swapped in meanwhile.
    bool going_before_normalisation_ = false;
    // True while a change of page entries runs: the page the engine keeps open, whose content it
    // does not change, stays open for the rendering that follows.
    bool keeping_open_page_ = false;
    std::optional<std::size_t> saved_position_ = 0;
    std::vector<pdf::StateBytes> undo_stack_;
    std::vector<pdf::StateBytes> redo_stack_;
    std::optional<std::filesystem::path> path_;
    std::shared_ptr<const pdf::PdfiumBinding> binding_;
    // Protection memo: page index → whether protection rewrote it, for the keyed generation and
    // while the cached snapshot is still the one protection read (any change drops or replaces it).
    KeyedCell<std::unordered_map<std::size_t, bool>> protected_pages_;
    std::weak_ptr<const pdf::Bytes> protected_source_;
    // The page tree as the last full walk found it, for the keyed revision: its inner nodes with
    // their kids, in walk order, and the pages (object number, generation).
    struct PageTreeMemo {
        using Id = std::pair<int, int>;
        std::vector<std::pair<Id, std::vector<Id>>> nodes;
        std::vector<Id> pages;
    };
    mutable KeyedCell<PageTreeMemo> page_tree_;
    std::size_t undo_limit_ = kUndoLimit;
    std::uint64_t generation_ = 0;
    std::uint64_t revision_ = 0;
    // Annotation style facts, built on demand by the annotations module (type erased here).
    mutable KeyedCell<std::shared_ptr<const void>> annotation_cache_;
    mutable KeyedCell<pdf::SharedBytes> snapshot_cache_;
    // The current state as the bytes loaded followed by the engine's update, for the keyed
    // generation while the engine document is not changed again (current_state).
    mutable KeyedCell<pdf::StateBytes> updated_state_;
    std::optional<pdf::SharedBytes> loaded_bytes_;
    // Whether the engine document was changed in place since it was loaded.
    bool engine_changed_ = false;
    std::size_t edit_depth_ = 0;
    mutable KeyedCell<std::vector<GeometryEntry>> geometry_cache_;
    bool modified_ = false;
    bool repaired_at_open_ = false;
    std::optional<std::size_t> declared_pages_at_open_;
    // The file as read, when it holds a signed signature field; and whether a change since then
    // rules out saving as an update to it. A signed file that had to be repaired to open has no
    // intact signed revision to append to: every save of it breaks its signatures.
    pdf::SharedBytes signed_original_;
    bool signature_breaking_ = false;
    bool signed_but_repaired_ = false;
    // Frees what the object model parsed for the last save while the program goes on.
    pdf::BackgroundRelease parse_release_;
};

template <typename Work>
auto Document::edit(bool layout_changed, Work&& work) -> std::invoke_result_t<Work&> {
    auto start = begin_edit();
    if (!start) return std::unexpected(start.error());
    auto result = work();
    auto loaded = end_edit();
    if (!result) {
        roll_back(std::move(*start));
        return result;
    }
    commit_edit(std::move(*start), std::move(loaded), layout_changed);
    return result;
}
