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
//   5. Operations of other modules on the document (each section names the folder defining it)

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/bytes.h"
#include "pdf/engine.h"
#include "pdf/engine_document.h"
#include "pdf/engine_handles.h"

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

    // Reads, normalises and loads a file; returns the engine document and the bytes it was loaded
    // from. Used by open and reopen only.
    static pdf::Result<std::pair<pdf::EngineDocument, pdf::SharedBytes>> open_file(
        const std::shared_ptr<const pdf::PdfiumBinding>& binding, const std::filesystem::path& path);

    // Replaces the content by the file at `path`, with a fresh history.
    pdf::Status reopen(const std::filesystem::path& path);
    // Replaces the whole state by one handed over from another process.
    pdf::Status restore(pdf::Bytes bytes, std::optional<std::filesystem::path> path, bool modified,
                        std::vector<pdf::Bytes> undo, std::vector<pdf::Bytes> redo);
    // Replaces the content by max(count, 1) blank pages, no path, fresh history.
    pdf::Status reset_blank(std::size_t count);

    std::size_t page_count() const;
    // Opens a page; it must not outlive this document's engine document.
    pdf::Result<pdf::PageHandle> page(std::size_t index) const;
    pdf::Result<pdf::PageGeometry> page_size(std::size_t index) const;
    pdf::Result<pdf::RenderedPage> render_page(std::size_t index, float width) const;
    std::string display_name() const;
    pdf::DocumentInfo info() const;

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
    const std::vector<pdf::Bytes>& undo_stack() const { return undo_stack_; }
    const std::vector<pdf::Bytes>& redo_stack() const { return redo_stack_; }
    std::size_t edit_depth() const { return edit_depth_; }

    // Written by the application every frame.
    float shape_stroke_width = 2.0f;
    float shape_opacity = 1.0f;
    bool allow_large_images = false;

    // -----------------------------------------------------------------------------------------
    // 3. Edit transaction and history

    // The bytes of the current state (cached per generation at depth 0 and 1).
    pdf::Result<pdf::SharedBytes> snapshot() const;
    pdf::Result<pdf::Bytes> snapshot_vec() const;
    // Makes `bytes` the engine document of the current state (object-model road). They must be a
    // state of this document: they are not normalised.
    pdf::Status reload_bytes(pdf::Bytes bytes);

    struct CompositeStart {
        pdf::Bytes bytes;
        std::size_t undo_length = 0;
        std::size_t undo_limit = 0;
    };

    // Starts a change: returns the bytes of the state before it (the start snapshot).
    pdf::Result<pdf::SharedBytes> begin_edit();
    // Ends the work of a change; returns the bytes last reloaded by the outermost change, if any.
    std::optional<pdf::SharedBytes> end_edit();
    // Puts the state of `start` back after failed work; the history is untouched. Should even
    // that fail, the document is marked modified with no saved state, never silently unmodified.
    void roll_back(pdf::SharedBytes start);
    // Records a successful change as one undo step.
    void commit_edit(pdf::SharedBytes start, std::optional<pdf::SharedBytes> loaded, bool layout_changed);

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

    // -----------------------------------------------------------------------------------------
    // 4. Saving

    // Saves to the document's own path; returns that path.
    pdf::Result<std::filesystem::path> save();
    pdf::Status save_to(const std::filesystem::path& target);

    // -----------------------------------------------------------------------------------------
    // 5. Operations of other modules on the document
    //
    // Each module declares its Document operations in its own block below and defines them in
    // its own folder. Keep the blocks in this order.

    // --- Page-content protection and restoration (src/pdf/protect*) ---

    // Moves the content of page `index` that the engine would lose (Type3 text, pattern-painted
    // paths, shadings) into marked forms before an engine edit of its objects. True when the engine
    // document was replaced by the protected version: the caller must then restore the page after
    // its edit (pdf::edit_page_objects in src/pdf/protect.h does all of this). Page-object indices
    // stay valid. Call inside an edit transaction.
    pdf::Result<bool> prepare_page_for_edit(std::size_t index);

    // --- Page organisation: pages, ranges, extract, split, merge, images, PNG (src/organise/) ---

    // --- Page text, search, text export, bookmarks, information (src/organise/) ---

    // --- Annotations (src/annotations/) ---

    // --- Text editing (src/text/) ---

    // --- Page objects and images (src/objects/) ---

    // --- Form fields (src/forms/) ---

    // --- Stamps, signatures, formulas (src/inserts/) ---

    // --- Document services (src/services/) ---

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

    // Makes `engine` the whole content with a fresh history (not modified, saved position 0):
    // reopen, blank reset and loading new bytes. `bytes`, when given, are the bytes it was loaded
    // from and become the cached snapshot. Raises both counters.
    void install_new_content(pdf::EngineDocument engine, pdf::SharedBytes bytes,
                             std::optional<std::filesystem::path> path);
    // Replaces the engine document by one loaded from `bytes`, which then describe the current
    // state (cached for the current generation).
    void install_engine(pdf::EngineDocument engine, pdf::SharedBytes bytes);
    // The engine document serialised now, bypassing the cache.
    pdf::Result<pdf::SharedBytes> fresh_snapshot() const;
    // Drops the oldest undo steps beyond undo_limit_, moving the saved position with them.
    void trim_undo_to_limit();
    // Undo (from undo to redo) or redo (the reverse): loads the last state of `from` and pushes the
    // current one onto `to`; false when `from` is empty. Changes nothing when it fails.
    pdf::Result<bool> step_history(std::vector<pdf::Bytes>& from, std::vector<pdf::Bytes>& to);
    // modified_ from the saved position and the undo depth.
    void update_modified();
    // Raises generation_ (and revision_ when the page layout may have changed) and forgets what
    // the caches keyed on them held.
    void raise_counters(bool layout_changed);

    pdf::EngineDocument engine_;
    std::optional<std::size_t> saved_position_ = 0;
    std::vector<pdf::Bytes> undo_stack_;
    std::vector<pdf::Bytes> redo_stack_;
    std::optional<std::filesystem::path> path_;
    std::shared_ptr<const pdf::PdfiumBinding> binding_;
    // Protection memo: page index → whether protection rewrote it, for the keyed generation and
    // while the cached snapshot is still the one protection read (any change drops or replaces it).
    KeyedCell<std::unordered_map<std::size_t, bool>> protected_pages_;
    std::weak_ptr<const pdf::Bytes> protected_source_;
    std::size_t undo_limit_ = kUndoLimit;
    std::uint64_t generation_ = 0;
    std::uint64_t revision_ = 0;
    // Annotation style facts, built on demand by the annotations module (type erased here).
    mutable KeyedCell<std::shared_ptr<const void>> annotation_cache_;
    mutable KeyedCell<pdf::SharedBytes> snapshot_cache_;
    std::optional<pdf::SharedBytes> loaded_bytes_;
    std::size_t edit_depth_ = 0;
    mutable KeyedCell<std::vector<GeometryEntry>> geometry_cache_;
    bool modified_ = false;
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
