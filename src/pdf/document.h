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
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/bytes.h"
#include "pdf/colour.h"
#include "pdf/engine.h"
#include "pdf/engine_document.h"
#include "pdf/engine_handles.h"
#include "pdf/page_elements.h"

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

// Records of the page text, search and outline operations (organise/text_selection.h,
// organise/search_hit.h, pdf/outline.h).
struct TextSelection;
struct SearchHit;
struct OutlineEntry;

// Which document an engine edit of one page's objects works on (pdf::edit_page_objects): `Auto`
// cuts the page out of a large file the engine wrote and edits it alone when that file allows it,
// `Alone` does so whatever the file's size, `Whole` always edits the whole document.
enum class PageEditRoad { Auto, Alone, Whole };

// Records of the text editing module used in section 5 (src/text/rich_text.h).
struct StyledSpan;
enum class TextAlign : std::uint8_t;

// Records of the annotations module used in section 5 (src/annotations/annotation_types.h,
// src/annotations/style_index.h, src/annotations/rotation.h).
struct AnnotationInfo;
struct LinkTarget;
enum class MarkupKind : std::uint8_t;
struct PendingRedaction;
class AnnotationStyleIndex;
class NormalizeJob;
struct AnnotationEdit;
struct AnnotationUpdate;

// The description of a new form field (src/forms/field_spec.h).
struct FieldSpec;

}  // namespace pdf

// The program's own shapes (src/annotations/shapes.h).
namespace shapes {
struct Point;
struct Rectangle;
struct Ellipse;
struct Line;
struct Ink;
using ShapeGeometry = std::variant<Rectangle, Ellipse, Line, Ink>;
}  // namespace shapes

// Records of the stamps, signatures and formulas used in section 5 (src/inserts/).
namespace formula {
struct FormulaRequest;
struct TypesetFormula;
struct TypesetterOptions;
struct FormulaChanges;
}  // namespace formula

// Records of the document services (src/services/).
namespace printing {
struct ImpositionRequest;
struct PrintPreviewImage;
}  // namespace printing
namespace ocr {
struct OcrPageWords;
}  // namespace ocr
namespace compress {
enum class CompressPreset : std::uint8_t;
}  // namespace compress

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

    // The bytes of an opened file (open, reopen, load_bytes) are normalised on a worker thread
    // while the file is shown as read. This swaps the normalised bytes in once the worker has
    // finished or, with `wait`, after waiting for it; true when the engine document was replaced
    // (the generation is raised; the pixels are the same). The frame calls it without waiting;
    // changes, saves and hand-offs wait through it, so their bytes are always the normalised ones.
    // An engine document replaced here lives until the next call, so page handles opened from it
    // in the same call chain stay valid.
    bool settle_normalisation(bool wait);
    // True while a normalisation runs or waits to be swapped in.
    bool normalisation_pending() const { return normalize_job_ != nullptr; }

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
    // Set by tests that compare the two roads of a page edit; the application leaves it.
    pdf::PageEditRoad page_edit_road = pdf::PageEditRoad::Auto;

    // -----------------------------------------------------------------------------------------
    // 3. Edit transaction and history

    // The bytes of the current state (cached per generation at depth 0 and 1).
    pdf::Result<pdf::SharedBytes> snapshot() const;
    pdf::Result<pdf::Bytes> snapshot_vec() const;
    // Makes `bytes` the engine document of the current state (object-model road). They must be a
    // state of this document: they are not normalised.
    pdf::Status reload_bytes(pdf::Bytes bytes);

    // What a composite change keeps to put the history back as it was when it fails or changes
    // nothing: the redo steps (held here while the parts run, whose commits would drop them) and
    // the saved position.
    struct CompositeStart {
        pdf::Bytes bytes;
        std::size_t undo_length = 0;
        std::size_t undo_limit = 0;
        std::vector<pdf::Bytes> redo;
        std::optional<std::size_t> saved_position;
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

    // --- Page organisation: pages, ranges, extract, split, merge, images, PNG (src/organise/) ---
    //
    // Page operations (page_operations.cpp): each change is made in place in the engine document,
    // so everything else in the file (outline, information, forms, page labels) stays, and is one
    // undo step. A call that changes nothing, or whose check fails, leaves no step.

    // Inserts an empty page at min(index, page count); width and height in points, each clamped
    // to 60 … 4000.
    pdf::Status insert_blank_page(std::size_t index, float width, float height);
    // Inserts a copy of the page right after it; "Page {} inexistante" past the last page.
    pdf::Status duplicate_page(std::size_t index);
    // "Un document doit conserver au moins une page." for a one-page document; "Page {}
    // inexistante" past the last page.
    pdf::Status delete_page(std::size_t index);
    // Deletes the listed pages; any order, repeats count once, indices past the last page are
    // ignored. "Aucune page sélectionnée." when none is left; the message above when all would go.
    pdf::Status delete_pages(const std::vector<std::size_t>& indices);
    // Moves the run first … first + count − 1 to the gap `target` of the numbering before the move
    // (0 before the first page, page count after the last) and returns the index at which the run
    // now starts. A target at either end of the run or inside it changes nothing. "Index de page
    // invalide." for an empty run, a run past the end or a target past the end.
    pdf::Result<std::size_t> move_pages(std::size_t first, std::size_t count, std::size_t target);
    // Moves one page so that it ends at index `to`; equal indices change nothing (checked first).
    // "Index de page invalide." when either is past the last page.
    pdf::Status move_page(std::size_t from, std::size_t to);
    // Inserts every page of the PDF file `bytes` (normalised as an opened file is) at
    // min(index, page count); returns how many. "Le PDF source ne contient aucune page." for a
    // file without pages; the engine's error for one it cannot read.
    pdf::Result<std::size_t> insert_pdf_bytes(pdf::Bytes bytes, std::size_t index);

    // Rotation and cropping (rotate_crop.cpp), in place, one undo step each.

    // Turns the page by `degrees` (clockwise when positive) from its current rotation; a result
    // that is not a quarter turn becomes 0.
    pdf::Status rotate_page(std::size_t index, std::int32_t degrees);
    // Takes margins in millimetres (negative ones count as 0) off the page's crop box (its media
    // box when it has none), in unrotated page space. "Le recadrage laisserait une page trop
    // petite." when less than 20 points would be left either way.
    pdf::Status crop_page(std::size_t index, float top, float bottom, float left, float right);

    // New files (documents_building.cpp, png_export.cpp). They only read the document. Files are
    // written whole to a temporary file beside the destination and renamed over it, so a failure
    // never leaves a half-written destination.

    // A new PDF holding the listed pages in that order (repeats give copies).
    // "Aucune page sélectionnée." for an empty list; "Page {} inexistante" for a page past the end.
    pdf::Result<pdf::Bytes> extract_pages(const std::vector<std::size_t>& pages) const;
    pdf::Status save_pages_to(const std::vector<std::size_t>& pages, const std::filesystem::path& path) const;
    // Writes each page to "{stem}-{:03}.pdf" in `folder` (created with its parents; existing files
    // replaced); returns the paths in page order. The first failure ends it; earlier files stay.
    pdf::Result<std::vector<std::filesystem::path>> split_to_folder(const std::filesystem::path& folder,
                                                                    const std::string& stem) const;
    // Writes the pages of every source, in order, to `destination`; sources without pages are
    // skipped. "lecture de {}" over the error of a source that cannot be read; "Aucun PDF valide à
    // fusionner." when no page was taken (nothing is written then).
    pdf::Status merge_files(const std::vector<std::filesystem::path>& sources,
                            const std::filesystem::path& destination) const;
    // One A4 portrait page per image, centred and reduced to fit 539 × 786 points (one pixel is one
    // point). Each image is read as the format its extension names; "Impossible de lire l'image {}"
    // over the reason otherwise. "Aucune image sélectionnée." for an empty list.
    pdf::Status images_to_pdf(const std::vector<std::filesystem::path>& images,
                              const std::filesystem::path& destination) const;
    // Renders the page at `dpi` (pixel width = page width × dpi / 72, 40 … 6000, truncated) and
    // writes it as an image of the format the path's extension names (PNG only).
    pdf::Status export_page_png(std::size_t index, float dpi, const std::filesystem::path& path) const;

    // Makes `bytes` (normalised as an opened file is) the whole content, with `path`, a fresh
    // history and no unsaved change. "Le PDF ne contient aucune page." for a file without pages;
    // on any failure the document stays as it was.
    pdf::Status load_bytes(pdf::Bytes bytes, std::optional<std::filesystem::path> path);
    // Makes the content count as never saved (no saved position, modified), so that closing asks
    // to save: content loaded from bytes that no file holds, such as an extract in a new tab.
    void forget_saved_state();

    // --- Page text, search, text export, bookmarks, information (src/organise/) ---
    // Records in organise/text_selection.h, organise/search_hit.h and pdf/outline.h; the helpers
    // they share in organise/text_page.h. Reading changes nothing and keeps nothing.

    // The page's text as the engine's text page gives it inside the page's box.
    pdf::Result<std::string> page_text(std::size_t index) const;
    // The text from the character nearest to (x0, y0) to the one nearest to (x1, y1), with its
    // boxes and line rectangles; nothing when the page holds no such text.
    pdf::Result<std::optional<pdf::TextSelection>> text_selection(std::size_t index, float x0, float y0, float x1,
                                                                  float y1) const;
    // One rectangle per row of the characters whose boxes meet `rect`; `rect` itself when none does.
    pdf::Result<std::vector<pdf::Rect>> text_in_rect(std::size_t index, const pdf::Rect& rect) const;
    // Every match of the trimmed query, one hit per line segment, page by page, at most
    // pdf::kMaxSearchHits. An empty query finds nothing.
    pdf::Result<std::vector<pdf::SearchHit>> find_text(std::string_view query, bool match_case,
                                                       bool whole_word) const;
    // The same search on one page, its hits appended to `hits` (up to pdf::kMaxSearchHits in
    // all): a search can go on page by page between frames. Fails for a page the engine cannot read.
    pdf::Status find_text_on_page(std::size_t index, std::string_view query, bool match_case, bool whole_word,
                                  std::vector<pdf::SearchHit>& hits) const;
    // Writes every page's text to `path` as plain text or as an HTML page.
    pdf::Status export_text(const std::filesystem::path& path, bool html) const;
    // The outline as a flat depth-first list; never fails.
    std::vector<pdf::OutlineEntry> bookmarks() const;
    // Appends a bookmark to page `page` as the last child of the item at `parent` (the last
    // top-level item without one). One undo step.
    pdf::Status add_bookmark(std::size_t page, std::string_view title,
                             const std::optional<std::vector<std::size_t>>& parent);
    // Writes the six information entries; a blank text removes its key. One undo step.
    pdf::Status set_info(const pdf::DocumentInfo& info);

    // --- Annotations (src/annotations/) ---
    // Annotations are addressed by page and by their position in the page's /Annots, which is
    // also the engine's annotation index. Adding operations append, so the new annotation is the
    // page's last. Include annotations/annotation_types.h to use these.

    // The page's annotations in /Annots order. Reads only; fails only for a missing page.
    pdf::Result<std::vector<pdf::AnnotationInfo>> annotations(std::size_t page) const;
    // The style facts of every annotation, built once per generation; never fails (an unreadable
    // file gives an empty index). Shared: never changed once built.
    std::shared_ptr<const pdf::AnnotationStyleIndex> annotation_styles() const;

    // One text-markup annotation over the line rectangles (bounds when none is usable), one undo step.
    pdf::Status add_markup(std::size_t page, pdf::MarkupKind kind, const std::vector<pdf::Rect>& lines,
                           const pdf::Rect& bounds, const pdf::Rgb& colour, const std::string& contents);
    // A note; true when it was added, false for a blank text (nothing done, no undo step).
    pdf::Result<bool> add_note(std::size_t page, const pdf::Rect& rect, const std::string& contents,
                               const pdf::Rgb& colour);
    // A link to a web address (http, https or mailto; no scheme means https); true when it was
    // added, false for a blank address. Any other scheme is refused.
    pdf::Result<bool> add_web_link(std::size_t page, const pdf::Rect& rect, const std::string& address);
    // A link to another page of this document (object-model road), one undo step.
    pdf::Status add_page_link(std::size_t page, const pdf::Rect& rect, std::size_t target_page);
    // Where the link drawn on top at (x, y) leads; nothing when no link is there or that one has
    // no usable target.
    pdf::Result<std::optional<pdf::LinkTarget>> link_at(std::size_t page, float x, float y) const;

    // The program's own shapes, drawn with the document's stroke width and opacity for new shapes
    // (include annotations/shapes.h). Each adds one annotation as one undo step; "Forme
    // illisible." for a value that is not finite, before any change.
    // A rectangle or ellipse box; false (nothing done) for an ellipse under 1 point either way. A
    // rectangle under 1 point is made by the engine as a plain Square, without the marker.
    pdf::Result<bool> add_box_shape(std::size_t page, bool ellipse, const pdf::Rect& box, const pdf::Rgb& colour);
    // A freehand drawing, its width clamped to 0.5 … 30; false (nothing done) when no stroke holds
    // two distinct consecutive points.
    pdf::Result<bool> add_ink(std::size_t page, const std::vector<std::vector<shapes::Point>>& strokes,
                              const pdf::Rgb& colour, float width);
    // Any shape, with the width as passed.
    pdf::Status add_shape(std::size_t page, shapes::ShapeGeometry geometry, const pdf::Rgb& colour, float width);
    // Rebuilds a program-made shape with the changes (include annotations/rotation.h for
    // AnnotationEdit): moved, resized, recoloured, restyled or turned; "Forme illisible." for any
    // other annotation.
    pdf::Status update_shape_annotation(std::size_t page, std::size_t index, const pdf::AnnotationEdit& edit);

    // A text box of the styled text hanging from (x, top) (page space), its width raised to at least
    // 20 points, with the opacity for new shapes (clamped to 0.05 … 1); its height follows from the
    // text. False (nothing done, no undo step) when every span is blank.
    pdf::Result<bool> add_text_box(std::size_t page, float x, float top, float width,
                                   const std::vector<pdf::StyledSpan>& spans, pdf::TextAlign alignment);
    // Rebuilds a program-made text box with the changes and, when given, a font size and an
    // alignment (0 left, 1 centre, 2 right), in one style; a plain move keeps its appearance.
    // Values are not checked beyond being finite: callers limit them. "Ce n'est pas un texte
    // libre." for any other annotation.
    pdf::Status update_text_box(std::size_t page, std::size_t index, const pdf::AnnotationEdit& edit,
                                std::optional<std::pair<float, std::uint8_t>> settings);

    // Changing an existing annotation, one undo step each. The program's own stamps, shapes, text
    // boxes and formulas are rebuilt by their kind's updater; other annotations are patched in
    // place, and a change that would write what is already there adds no step.
    // A new rectangle (any corner order) and/or colour and/or contents.
    pdf::Status move_annotation(std::size_t page, std::size_t index, std::optional<pdf::Rect> rect,
                                std::optional<pdf::Rgb> color, std::optional<std::string> contents);
    // Stroke width (clamped to 0 … 50) and/or opacity (0.05 … 1); a formula keeps its own.
    pdf::Status set_annotation_style(std::size_t page, std::size_t index, std::optional<float> width,
                                     std::optional<float> opacity);
    // Turns a program-made annotation to an absolute angle in degrees; any other is refused.
    pdf::Status rotate_annotation(std::size_t page, std::size_t index, float degrees);
    // A change of the properties panel: style, text-box settings, fill, colour and contents as one
    // undo step; a failure of any part leaves the document, its history and its saved state as before.
    pdf::Status update_annotation(pdf::AnnotationUpdate update);

    // Deletes one annotation and the pop-up that shows its text (deletion.cpp), one undo step.
    // A widget also leaves the form's field tree. "Page {} inexistante" past the last page; the
    // engine's error for an index past the page's last annotation.
    pdf::Status delete_annotation(std::size_t page, std::size_t index);
    // The same for several annotations of one page at once (any order, repeats count once): the
    // indices all name the annotations as listed before the call, whatever pop-ups go with them.
    pdf::Status delete_annotations(std::size_t page, std::vector<std::size_t> indices);
    // Draws every annotation that draws something into its page (flattening.cpp), one undo step
    // even when there is nothing to flatten. Links, hidden and non-printing annotations and those
    // without an appearance stay annotations; the form keeps the fields whose widgets stay.
    pdf::Status flatten_annotations();
    // Applies the redaction zones (redaction.cpp): returns how many met their page, 0 changing
    // nothing (no undo step). Include annotations/redaction.h to use it.
    pdf::Result<std::uint64_t> apply_redactions(const std::vector<pdf::PendingRedaction>& zones);
    // Bounds and hit tests of page elements (element_bounds.cpp). Read only; objects covering more
    // than 0.8 of the page are its background and are not picked (images are, while
    // allow_large_images is set). Rectangles are in page space.

    // The rectangle of a page object by its object index, or of an annotation by its index;
    // "Annotation introuvable." for an annotation index the page does not list.
    pdf::Result<pdf::Rect> element_rect(std::size_t page, pdf::ElementRefKind kind, std::uint64_t index) const;
    // The bounds of the listed elements that still exist, in the given order.
    pdf::Result<std::vector<pdf::ElementBounds>> element_rects(std::size_t page,
                                                               const std::vector<pdf::ElementRef>& elements) const;
    // The elements of the allowed kinds lying wholly inside `selection` (edges included): page
    // objects in drawing order, then annotations other than links, popups and form widgets.
    pdf::Result<std::vector<pdf::ElementBounds>> elements_in_rect(std::size_t page, const pdf::Rect& selection,
                                                                  const std::vector<pdf::ElementKind>& allowed) const;
    // The graphic object (path, shading, form XObject) drawn last under a page point.
    pdf::Result<std::optional<pdf::ObjectHit>> object_at(std::size_t page, float x, float y) const;
    // One page object alone (`page_object`) or one annotation alone, on a transparent background,
    // rendered from a temporary copy (annotation_layer.cpp); the document itself is not touched.
    pdf::Result<pdf::RenderedPage> render_annotation_layer(std::size_t page, bool page_object, std::uint64_t index,
                                                           float width) const;

    // --- Form fields (src/forms/) ---
    // Fields are named by their fully qualified names (partial names decoded and joined by "."),
    // as the engine and the annotation listing give them. Values are written through the object
    // model; the appearances a change needs are made inside the same change.

    // The name of the field of every widget, page by page and in annotation order (a field with
    // several widgets is listed once per widget). Never fails; unreadable pages are skipped.
    std::vector<std::string> form_field_names() const;
    // Sets the state of the widget at /Annots position `annotation` of the page: a check box is
    // checked by a true-like value ("1", "on", "yes", "oui", "true", any case) and unchecked
    // otherwise; a radio button is selected by a true-like value; a text field gets the text.
    // True when the document changed (one undo step); false when a radio button was given a value
    // that is not true-like (nothing happens). "Ce champ est en lecture seule.", "Cette annotation
    // n'est pas un champ de formulaire.", "Type de champ non modifiable dans cette version.".
    pdf::Result<bool> set_field_value(std::size_t page, std::uint64_t annotation, std::string_view value);
    // Gives every field of that name the value and its widgets an appearance showing it; one undo
    // step. "Nom de champ vide.", "Champ « {} » introuvable dans le PDF.".
    pdf::Status fill_field(std::string_view name, std::string_view value);
    // Draws every widget's appearance into its page, removes the widgets and the form; returns how
    // many widgets were removed. Without widgets nothing changes and no undo step is added.
    pdf::Result<std::size_t> flatten_form_fields();
    // Adds a new field with its widget and appearances as the page's last annotation; one undo
    // step. "Un champ porte déjà ce nom." and the field builder's checks (forms/field_builder.h).
    pdf::Status create_form_field(std::size_t page, const pdf::Rect& rect, const pdf::FieldSpec& field_spec);

    // --- Stamps, signatures, formulas (src/inserts/) ---
    // Each change is one undo step; a failure leaves the document as it was. Include
    // inserts/formula_annotation.h for the formula records.

    // A stamp of the trimmed label in `box` (page space); nothing for a blank label. "La zone du
    // tampon est trop petite." when a side is under 4 points. Upright as the page is displayed.
    pdf::Status add_stamp(std::size_t page, const pdf::Rect& box, std::string_view label, pdf::Rgb colour,
                          float font_size);
    // Rebuilds the program's stamp at `annotation` with the changes (outer box, colour, label,
    // opacity, angle; a stroke width is ignored), keeping its object number and /Annots place.
    pdf::Status update_stamp(std::size_t page, std::size_t annotation, const pdf::AnnotationEdit& edit);

    // The decoded image bytes as an image object filling `box`; "Impossible de lire l'image" over
    // the decoder's reason for bytes that do not decode.
    pdf::Status insert_signature(std::size_t page, const pdf::Bytes& image, const pdf::Rect& box);

    // A formula annotation centred on (x, y) (page space), upright as the page is displayed.
    // `typeset`, when it answers the request, is used instead of typesetting again; the text is
    // typeset before the change, so a formula that does not typeset leaves no undo step.
    pdf::Status insert_formula(std::size_t page, float x, float y, const formula::FormulaRequest& request,
                               const formula::TypesetFormula* typeset = nullptr,
                               const formula::TypesetterOptions* options = nullptr);
    // A new text and size for the formula at `annotation`; its colour, place and angle stay.
    pdf::Status edit_formula(std::size_t page, std::size_t annotation, std::string latex, float size,
                             const formula::TypesetFormula* typeset = nullptr,
                             const formula::TypesetterOptions* options = nullptr);
    // Typesets the formula at `annotation` again with the changes and puts the new dictionary in
    // place of the old one (same object number and /Annots place); the old appearance goes.
    // "Ce n'est pas une formule.", "Formule sans rectangle.", "Annotation introuvable.".
    pdf::Status update_formula(std::size_t page, std::size_t annotation, const formula::FormulaChanges& changes,
                               const formula::TypesetFormula* typeset = nullptr,
                               const formula::TypesetterOptions* options = nullptr);
    // The same for the annotation operations: the outer box, colour, angle, and contents as text.
    pdf::Status update_formula(std::size_t page, std::size_t annotation, const pdf::AnnotationEdit& edit);

    // --- Document services (src/services/) ---
    //
    // Printing (print_document.cpp). The document itself is never changed: the imposition works
    // on a private copy of it. The request comes from printing::selected_pages.

    // A new engine document whose pages are the imposed sheet faces; with `one_face`, only face
    // min(face, last face).
    pdf::Result<pdf::DocumentHandle> impose_for_print(const printing::ImpositionRequest& request, bool one_face,
                                                      std::size_t face) const;
    // The bytes of the imposed document, NumCopies recorded when two or more copies are asked.
    pdf::Result<pdf::Bytes> print_pdf_bytes(const printing::ImpositionRequest& request) const;
    // One face of the imposition rendered at `width` pixels (40 … 4000).
    pdf::Result<printing::PrintPreviewImage> render_print_preview(const printing::ImpositionRequest& request,
                                                                  std::size_t face, float width) const;

    // Text recognition (ocr_layer.cpp): the words as invisible Helvetica text over their page
    // images, one undo step; the number of words written. Nothing changes on failure.
    pdf::Result<std::uint64_t> add_ocr_text_layer(const std::vector<ocr::OcrPageWords>& pages);

    // Image recompression (compress_document.cpp): the file's images re-encoded as JPEG for the
    // preset; the sizes in bytes before and after. Kept as one undo step only when at least 1 %
    // smaller, else the document is unchanged and both sizes are the size before.
    pdf::Result<std::pair<std::uint64_t, std::uint64_t>> compress_images(compress::CompressPreset preset);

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
    // The engine document's kept page `index` (geometry and rendering read it); a missing page is
    // an error. Borrowed: valid until the next kept page is asked for or the content changes.
    pdf::Result<FPDF_PAGE> kept_page(std::size_t index) const;

    pdf::EngineDocument engine_;
    // The engine document that a normalisation swap replaced, kept until the next settle.
    std::optional<pdf::EngineDocument> retired_engine_;
    // The normalisation of the bytes the current state was opened from, while it runs.
    std::shared_ptr<pdf::NormalizeJob> normalize_job_;
    std::optional<std::size_t> saved_position_ = 0;
    std::vector<pdf::Bytes> undo_stack_;
    std::vector<pdf::Bytes> redo_stack_;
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
    std::optional<pdf::SharedBytes> loaded_bytes_;
    std::size_t edit_depth_ = 0;
    mutable KeyedCell<std::vector<GeometryEntry>> geometry_cache_;
    bool modified_ = false;
    bool repaired_at_open_ = false;
    // The file as read, when it holds a signed signature field; and whether a change since then
    // rules out saving as an update to it.
    pdf::SharedBytes signed_original_;
    bool signature_breaking_ = false;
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
