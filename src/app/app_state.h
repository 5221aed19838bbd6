#pragma once
// The one application object of a window: it holds the parts of the window's state by value and
// runs the frame. Each part is a type in its own header, which says what belongs in it; a value
// that belongs to one document goes into the tab's `TabView` or `TabWork` (view/tab_view.h). Member
// functions are declared in the block of their concern and defined in the file it names; they
// change state and return results without calling the toolkit, so tests drive them without a
// window. Drawing lives in free functions that take the parts they read and return what the user
// did. What each operation does is said where it is defined.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "annotations/annotation_types.h"
#include "annotations/markup_kind.h"
#include "annotations/redaction.h"
#include "app/desktop.h"
#include "app/handoff.h"
#include "app/jobs_state.h"
#include "app/open_tabs.h"
#include "app/pending_actions.h"
#include "app/rotation_entry.h"
#include "app/tabs.h"
#include "controls/icons.h"
#include "controls/pages_panel_state.h"
#include "controls/progress_window.h"
#include "controls/search_state.h"
#include "controls/side_panels_state.h"
#include "dialogs/dialog.h"
#include "dialogs/page_picker.h"
#include "dialogs/print_state.h"
#include "objects/layers.h"
#include "organise/page_drag.h"
#include "pdf/bytes.h"
#include "pdf/document.h"
#include "pdf/font_entry.h"
#include "pdf/page_elements.h"
#include "platform/environment.h"
#include "platform/native_dialogs.h"
#include "services/compress_document.h"
#include "services/print_settings.h"
#include "text/rich_text.h"
#include "text/text_block.h"
#include "view/block_fonts.h"
#include "view/clipboards.h"
#include "view/command_id.h"
#include "view/configuration.h"
#include "view/editing_context.h"
#include "view/frame.h"
#include "view/page_view_state.h"
#include "view/paragraph_edit.h"
#include "view/selection.h"
#include "view/settings.h"
#include "view/tab_view.h"
#include "view/tool_settings.h"
#include "view/tools.h"
#include "view/view_modes.h"
#include "view/window_texts.h"

namespace app {

struct TabStripOutcome;

// The side panels (pages, outline, comments, search, properties) are drawn: what shows them or
// fills them (Rechercher, the panel switches) is enabled.
inline constexpr bool kSidePanelsDrawn = true;

class AppState {
public:
    // 1. Document and tabs
    Document doc;                                  // the active tab's document
    OpenTabs tabs;

    // 2. View (the active tab's own part is `view`)
    TabView view;
    TabWork work;                                  // dropped whole when the tab is left or replaced
    DisplayMode display;                           // page layout and full screen
    PageViewState page_view;

    // 3. Selection and interaction (the selections themselves are the tab's)
    EditingContext editing;

    // 4. Tools and drawing defaults
    ToolSettings tools;
    Clipboards clipboards;

    // 5. Search (the results and the current one are the tab's)
    SearchState search;

    // 6. Panels and pages panel (the left panel's tab is the tab's)
    SidePanelsState panels;
    TabBarState tab_bar;
    PagesPanelState pages_panel;

    // 7. Dialog, jobs and background work
    std::optional<Dialog> dialog;           // opening one drops the one that was open
    PrintState print;                       // printers, the job being sent, the choices kept
    ThumbnailSlots page_picker_thumbnails;  // the page picker's, one per page
    JobsState jobs;                         // text recognition, tabs handed over to other windows
    RotationEntry rotation_entry;           // the angle typed in the rotation controls
    BlockFonts block_fonts;                 // the paragraph editor's fonts, asked of the toolkit and built

    // 8. Settings, paths and window
    Configuration config;
    WindowTexts texts;
    PendingActions pending;
    Icons icons;
    Desktop desktop;

    // 9. Operations
    // --- Start-up (start_up.cpp) ---
    static pdf::Result<AppState> create(std::optional<std::filesystem::path> start_path,
                                        const platform::EnvReader& env = platform::process_env);
    static pdf::Result<AppState> load(std::optional<std::filesystem::path> start_path,
                                      const platform::EnvReader& env = platform::process_env);
    pdf::Status install_handoff(HandoffRecord record);

    // --- One frame (frame_driver.cpp, element_stepping.cpp) ---
    void update(Frame& frame);
    void raw_input_hook(platform::FrameInput& input);

    // --- Keyboard step of a frame (keyboard_step.cpp) ---
    using CommandRunner = std::function<void(CommandId)>;
    void read_keys(Frame& frame, const CommandRunner& run);

    // --- Document synchronisation (frame_driver.cpp) ---
    void sync_with_document();

    // --- Status line and error dialog (status.cpp) ---
    void set_status(std::string_view text);
    void set_status_string(std::string text);
    void show_error(std::string_view message);
    void open_dialog(Dialog next);

    // --- Tabs (tabs.cpp) ---
    // The tab's document has unsaved changes, or the tab holds redaction zones not yet applied.
    bool tab_has_changes(std::size_t index) const;
    bool any_tab_modified() const;
    StoredTab swap_tab_state(StoredTab tab);
    void switch_tab(std::size_t index);
    Document* tab_document(std::size_t index);
    const Document* tab_document(std::size_t index) const;
    void add_tab(Document document);
    void close_tab(std::size_t index);
    void request_close_tab(std::size_t index);
    void open_path(const std::filesystem::path& path);
    void cmd_new();
    void reset_view_state();
    void after_page_change();
    void open_pdf_bytes_in_tab(pdf::Bytes bytes, std::uint64_t pages);
    void extract_pages_to_tab(const std::vector<std::size_t>& pages);

    // --- Tab strip (tab_strip_outcome.cpp) ---
    void apply_tab_strip_outcome(const TabStripOutcome& outcome, const platform::FrameInput& input);

    // --- Detached windows (detach.cpp) ---
    void detach_tab(std::size_t index);
    void check_detached_windows();

    // --- Commands (commands.cpp) ---
    void run_command(Frame& frame, CommandId id);
    static bool knows_command(CommandId id);

    // --- View commands (view_commands.cpp, search_commands.cpp) ---
    void go_to_page(std::uint64_t page);
    void step_page(int direction);
    void zoom_by(float factor);
    // Zoom 100 % or a fit mode; the status line says which, so that an earlier zoom's or error's
    // message does not stay as if it told the present.
    void zoom_actual_size();
    void set_fit_mode(FitMode mode);
    void set_page_layout(PageLayout layout);
    void set_fullscreen(Frame& frame, bool on);
    void run_search();
    void continue_search(std::chrono::nanoseconds wait);
    // Stops the search in progress, keeping the hits taken.
    void stop_search() { work.search_progress.reset(); }
    void step_search_result(int direction);
    void show_search_result(std::uint64_t index);

    // --- Annotation selection (annotation_selection.cpp) ---
    std::optional<pdf::AnnotationInfo> selected_annotation() const;
    void select_annotation(std::uint64_t page, const pdf::AnnotationInfo& record);
    void select_last_annotation(std::uint64_t page);
    void clear_element_selection();
    void load_annotation_properties(std::uint64_t page, const pdf::AnnotationInfo& record);

    // --- Properties panel edits of the selected annotation (annotation_properties.cpp) ---
    void refresh_annotation_properties(const pdf::AnnotationInfo& record);
    void update_selected_annotation(const AnnotationChanges& changes);
    void set_selected_field_checked(bool checked);

    // --- Element selection (element_selection.cpp) ---
    PageHit hit_test(std::uint64_t page, float x, float y) const;
    CollectedSelection collect_selection() const;
    std::optional<SelectionTarget> selection_target() const;
    void set_object_selection(std::uint64_t page, std::vector<pdf::ElementBounds> elements);
    void select_objects(std::uint64_t page, std::vector<pdf::ElementRef> elements);
    void extend_selection(std::uint64_t page, std::vector<pdf::ElementBounds> added);
    void select_image(std::uint64_t page, const pdf::ObjectHit& image);
    void select_text_block(pdf::TextBlock block);
    std::vector<pdf::ElementBounds> text_block_elements(const pdf::TextBlock& block) const;
    const SelectedImage* current_image() const;
    const ObjectSelection* current_object_selection() const;
    const pdf::TextBlock* current_text_block() const;

    // --- Element commands (element_commands.cpp, image_commands.cpp) ---
    void delete_selection();
    bool can_delete_selection() const;
    bool has_element_selection() const;
    void change_layer(pdf::LayerMove move);
    struct Rotation {
        bool can_rotate = false;
        float angle = 0;  // degrees
    };
    Rotation selection_rotation() const;
    using RotationRow = std::function<std::optional<float>(std::string& text, bool& editing, float angle)>;
    void rotation_controls(const RotationRow& row);
    void rotate_selection_to(float requested);
    pdf::Status transform_selected(std::uint64_t page, const std::vector<pdf::ElementRef>& elements,
                                   const Affine& matrix, float angle);
    using OpacityRow = std::function<bool(float& value)>;
    void set_selection_opacity(const OpacityRow& row, std::uint64_t page, const std::vector<std::uint64_t>& objects);
    void copy_image();
    void extract_image();
    void open_extract_images_dialog();
    void extract_images(const ExtractImagesDraft& draft);
    void copy_elements(Frame& frame, bool cut);
    void paste_elements(bool in_place, std::optional<PagePoint> anchor);

    // --- Canvas actions (canvas_actions.cpp, shape_actions.cpp, capture.cpp) ---
    void select_text(std::uint64_t page, ViewPoint from, ViewPoint to);
    void add_text_markup(std::uint64_t page, pdf::MarkupKind kind, const pdf::Rect& rect);
    void add_box_shape(std::uint64_t page, bool ellipse, const pdf::Rect& box);
    void add_line(std::uint64_t page, ViewPoint from, ViewPoint to, bool arrow);
    void add_ink_stroke(std::uint64_t page, const std::vector<ViewPoint>& points);
    void follow_link(std::uint64_t page, ViewPoint at);
    void open_note_dialog(std::uint64_t page, ViewPoint anchor);
    void open_link_dialog(std::uint64_t page, const pdf::Rect& rect);
    void add_redaction_zone(std::uint64_t page, const pdf::Rect& rect);
    void drop_redaction_zones(std::string_view reason);
    void add_note(const NoteDraft& draft);
    void add_link(const LinkDraft& draft);
    void capture(std::uint64_t page, std::optional<ViewRect> zone);

    // --- Redaction and flattening (redaction_commands.cpp) ---
    // Starts applying the pending zones on a worker (app/document_jobs.cpp); once the work ends,
    // redaction_done installs its outcome.
    void apply_redactions();
    void redaction_done(pdf::RedactionOutcome outcome, std::size_t pending);
    void discard_redaction_zones();
    void flatten_all();

    // --- Page context menu (context_commands.cpp, text_block_commands.cpp) ---
    void run_context_command(Frame& frame, std::uint64_t page, CommandId id);
    static bool knows_context_command(CommandId id);
    bool copy_text_selection(Frame& frame);
    void copy_text_block(Frame& frame);

    // --- Form fields (form_fields.cpp) ---
    void open_field_dialog();
    void place_form_field(std::uint64_t page, ViewPoint at, std::optional<pdf::Rect> zone);
    void form_field_click(std::uint64_t page, const pdf::AnnotationInfo& widget);
    void prepare_form_field(const NewFieldDraft& draft);
    void fill_form_field(const FillFieldDraft& draft);
    void flatten_form_fields();

    // --- Page text and images placed with the tools (text_commands.cpp) ---
    void begin_new_text(float x, float y, std::optional<float> width, bool text_box);
    void open_paragraph_editor(float x, float y);
    void edit_selected_text_block();
    void request_block_fonts(const std::vector<pdf::FontEntry>& fonts, const pdf::RichText& text,
                             platform::WindowRequests& window);
    void commit_paragraph_edit(const ParagraphEdit& edit);
    void reopen_refused_edit(ParagraphEdit edit, const pdf::AppError& error, std::string_view action);
    void open_paragraph_dialog(ParagraphEdit edit);
    void apply_paragraph_draft(const ParagraphDraft& draft);
    void follow_document_under_edit();
    void insert_image(std::uint64_t page, float x, float y, std::optional<pdf::Rect> zone, std::string title);

    // --- Tools (tool_choice.cpp) ---
    void set_tool(Tool next);
    void open_stamp_dialog();

    // --- Stamps, signatures and formulas (stamp_commands.cpp, insert_commands.cpp) ---
    bool prepare_stamp(const StampDraft& draft);
    void place_stamp(std::uint64_t page, ViewPoint at, std::optional<pdf::Rect> drag);
    void import_signature_picture(SignatureDraft& draft);
    bool use_signature(const SignatureDraft& draft);
    void place_signature(std::uint64_t page, ViewPoint at, std::optional<pdf::Rect> drag);
    void forget_signature();
    void open_formula_dialog(std::uint64_t page, float x, float y);
    void open_formula_editor(std::uint64_t page, const pdf::AnnotationInfo& record);
    void apply_formula(const FormulaDraft& draft);

    // --- File commands (file_commands.cpp) ---
    void cmd_open();
    void cmd_save();
    void save_over_signatures(const std::optional<std::filesystem::path>& target);
    // "Remplacer quand même": saves over the document's own file though it holds pages that were
    // not read at opening; `signatures_given_up` when the "Document signé" question was answered.
    void save_over_unread_pages(bool signatures_given_up);
    void cmd_save_as();
    void cmd_undo();
    void cmd_redo();

    // --- Page and document commands (page_commands.cpp, document_commands.cpp) ---
    void rotate_page(std::int32_t degrees);
    void move_page(std::int32_t delta);
    void duplicate_page();
    void delete_page();
    void insert_blank_page();
    void cmd_insert_pdf();
    void paste_pages_at(std::uint64_t position);
    void cmd_merge_pdfs();
    void merge_done(const StagedFile& merged, const std::filesystem::path& destination);
    void cmd_split_pages();
    void cmd_images_to_pdf();
    void save_extract(const std::vector<std::size_t>& pages);
    void open_extract_pages_dialog();
    void cmd_export_png();
    void cmd_export_text(bool html);
    void copy_page_text(Frame& frame);
    void copy_selected_text(Frame& frame);
    void add_bookmark(const BookmarkDraft& draft);
    void open_bookmark_dialog(std::uint64_t page);

    // --- Pages panel (pages_panel_commands.cpp) ---
    void check_page_selection();
    void drop_dragged_pages(const pdf::PageDragState& drag, std::uint64_t index);
    void copy_pages(const std::vector<std::size_t>& pages);
    void cut_pages(const std::vector<std::size_t>& pages);
    // The page (clamped) becomes current and is brought into view.
    void panel_go_to_page(std::uint64_t page) { move_to_page(page); }
    void run_thumbnail_command(std::uint64_t page, std::string_view id);

    // --- Printing (print_commands.cpp) ---
    void cmd_print();
    void receive_printers(printing::PrintSettings& settings, platform::WindowRequests& window);
    void remember_print_settings(const printing::PrintSettings& settings);
    void start_print(const printing::PrintSettings& settings);
    void step_print_job();
    void save_print_pdf(const printing::PrintSettings& settings);

    // --- Text recognition (ocr_commands.cpp) ---
    void open_ocr_dialog();
    pdf::Result<std::vector<std::size_t>> ocr_pages(const OcrDraft& draft) const;
    void start_ocr(const OcrDraft& draft, std::vector<std::size_t> pages);
    struct OcrStatus {
        OcrProgress job;  // what the progress window shows (controls/progress_window.h)
        std::uint64_t done = 0;
        std::uint64_t total = 0;
    };
    std::optional<OcrStatus> step_ocr_job(platform::WindowRequests& window);
    void cancel_ocr();
    // The recognised words into the active document, on a worker (app/document_jobs.cpp).
    void write_ocr_text(std::vector<ocr::OcrPageWords> results, std::size_t words);

    // --- Image recompression (compress_commands.cpp) ---
    void compress_images(CompressPreset preset);
    void compression_done(services::CompressOutcome outcome);

    // --- Long rewrites of the document on a worker (document_jobs.cpp, app/document_job.h) ---
    // Starts `job` on the active document as it is now; a job already running is given up first.
    void start_document_job(DocumentJob job);
    // Once the job's work has ended: its outcome installed (or its error shown), or dropped when
    // the document changed meanwhile. While it runs: what the progress window shows.
    std::optional<JobProgress> step_document_job(platform::WindowRequests& window);
    // "Annuler" of the progress window: the document stays as it is.
    void cancel_document_job();
    // Waits for the running job and ends it as step_document_job would.
    void finish_document_job();

    // --- Document settings dialogs (settings_commands.cpp) ---
    std::uint64_t document_identity() const;
    void save_preferences(Preferences working);
    void save_document_info(const pdf::DocumentInfo& info, std::uint64_t opened_on);
    void crop_from_dialog(const CropDraft& draft);

    // --- Page picker (page_picker.cpp) ---
    PickerOutcome page_picker(std::string_view title, std::string_view confirm_label, PagePickerState& picker,
                              const PageTextReader& reader, const PickerWindow& window);

    // --- Native dialogs (file_dialogs.cpp) ---
    std::optional<std::filesystem::path> ask_open_file(std::string title, std::vector<platform::FileFilter> filters);
    std::vector<std::filesystem::path> ask_open_files(std::string title, std::vector<platform::FileFilter> filters);
    std::optional<std::filesystem::path> ask_save_file(std::string title, std::vector<platform::FileFilter> filters,
                                                       std::string proposed_name);
    std::optional<std::filesystem::path> ask_save_file_with_extension(std::string title,
                                                                      std::vector<platform::FileFilter> filters,
                                                                      std::string proposed_name,
                                                                      std::string_view extension);
    std::optional<std::filesystem::path> ask_folder(std::string title);

    // --- Confirmations of the dialogs (confirmations.cpp) ---
    void save_all_and_quit(platform::WindowRequests& window);
    void quit_without_saving(platform::WindowRequests& window);
    void close_tab_after_confirmation(std::size_t index, bool save);

    // --- Settings files (recent.cpp) ---
    bool save_prefs();

    // Move-only: it owns documents, textures and jobs.
    AppState(AppState&&) noexcept = default;
    AppState& operator=(AppState&&) noexcept = default;
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;
    ~AppState() = default;

private:
    explicit AppState(Document document) : doc(std::move(document)) {}

    // canvas_actions.cpp
    void finish_creation(std::uint64_t page, std::size_t annotations_before);
    std::size_t annotation_count(std::uint64_t page) const;
    // view_commands.cpp
    void move_to_page(std::uint64_t target);
    // search_commands.cpp: a search of `query` that found nothing; the earlier hits go with their word.
    void found_nothing(const std::string& query);
    void follow_page(std::uint64_t page);
    void show_first_page();
    // page_commands.cpp
    void drop_page_images(bool thumbnails, bool annotation);
    // keyboard_nudge.cpp
    void read_nudge_keys(platform::FrameInput& input);
    void apply_nudge();
};

// The selected block after its objects moved by (dx, dy) at `generation` (its indices stay).
pdf::TextBlock moved_block(const pdf::TextBlock& block, float dx, float dy, std::uint64_t generation);

// Puts `path` at the head of the recent list and rewrites recent.txt when its location is known;
// a write failure goes to the status line (recent.cpp).
void add_recent(AppState& state, const std::filesystem::path& path);

// Appends a redaction zone unless it is less than 2 points both wide and high; true when appended
// (commands.cpp).
bool push_rect_if_large(std::vector<pdf::PendingRedaction>& zones, std::uint64_t page, const pdf::Rect& rect);

}  // namespace app
