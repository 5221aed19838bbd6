#pragma once
// The one application object of a window: it holds the parts of the window's state by value and
// runs the frame. Each part is a type in its own header, which says what belongs in it; a value
// that belongs to one document goes into the tab's `TabView` or `TabWork` (view/tab_view.h). Member
// functions are declared in the block of their concern and defined in the file it names; they
// change state and return results without calling the toolkit, so tests drive them without a
// window. Drawing lives in free functions that take the parts they read and return what the user
// did.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "annotations/annotation_types.h"
#include "app/desktop.h"
#include "app/handoff.h"
#include "app/jobs_state.h"
#include "app/open_tabs.h"
#include "app/pending_actions.h"
#include "app/rotation_entry.h"
#include "controls/search_state.h"
#include "dialogs/print_state.h"
#include "view/paragraph_edit.h"
#include "view/selection.h"
#include "view/settings.h"
#include "app/tabs.h"
#include "view/view_modes.h"
#include "view/screen_rect.h"
#include "view/command_id.h"
#include "controls/icons.h"
#include "controls/pages_panel_state.h"
#include "controls/progress_window.h"
#include "controls/side_panels_state.h"
#include "view/side_panel_rows.h"
#include "dialogs/dialog.h"
#include "dialogs/page_picker.h"
#include "forms/field_spec.h"
#include "inserts/formula_typesetter.h"
#include "objects/element_clipboard.h"
#include "objects/layers.h"
#include "organise/page_drag.h"
#include "organise/search_job.h"
#include "pdf/bytes.h"
#include "pdf/colour.h"
#include "pdf/document.h"
#include "platform/environment.h"
#include "platform/native_dialogs.h"
#include "platform/texture.h"
#include "services/jobs.h"
#include "services/print_settings.h"
#include "text/text_block.h"
#include "view/block_fonts.h"
#include "view/interaction.h"
#include "view/page_view_state.h"
#include "view/selection_filter.h"
#include "view/tools.h"
#include "view/clipboards.h"
#include "view/configuration.h"
#include "view/editing_context.h"
#include "view/frame.h"
#include "view/tool_settings.h"
#include "view/window_texts.h"

namespace app {

struct TabStripOutcome;

// The side panels (pages, outline, comments, search, properties) are drawn: what shows them or
// fills them (Rechercher, the panel switches) is enabled.
inline constexpr bool kSidePanelsDrawn = true;

class AppState {
public:
    // ===========================================================================================
    // 1. Document and tabs

    Document doc;                                  // the active tab's document
    OpenTabs tabs;

    // ===========================================================================================
    // 2. View (the active tab's own part is `view`)

    TabView view;
    TabWork work;                                  // dropped whole when the tab is left or replaced
    DisplayMode display;                           // page layout and full screen
    PageViewState page_view;

    // ===========================================================================================
    // 3. Selection and interaction (the selections themselves are the tab's)

    EditingContext editing;

    // ===========================================================================================
    // 4. Tools and drawing defaults

    ToolSettings tools;
    Clipboards clipboards;

    // ===========================================================================================
    // 5. Search (the results and the current one are the tab's)

    SearchState search;

    // ===========================================================================================
    // 6. Panels and pages panel (the left panel's tab is the tab's)

    SidePanelsState panels;
    TabBarState tab_bar;
    PagesPanelState pages_panel;

    // ===========================================================================================
    // 7. Dialog, jobs and background work

    std::optional<Dialog> dialog;           // opening one drops the one that was open
    PrintState print;                       // printers, the job being sent, the choices kept
    ThumbnailSlots page_picker_thumbnails;  // the page picker's, one per page
    JobsState jobs;                         // text recognition, tabs handed over to other windows
    RotationEntry rotation_entry;           // the angle typed in the rotation controls
    BlockFonts block_fonts;                 // the paragraph editor's fonts, asked of the toolkit and built

    // ===========================================================================================
    // 8. Settings, paths and window

    Configuration config;
    WindowTexts texts;
    PendingActions pending;
    Icons icons;
    Desktop desktop;

    // ===========================================================================================
    // 9. Operations

    // --- Start-up (start_up.cpp) ---

    // The state with a new empty document, and the start file loaded into it when given (a failure
    // leaves the empty document and opens the Erreur dialog); VIVEDAD_THEME and
    // VIVEDAD_INITIAL_PAGE applied. Fails only when no document can be created.
    static pdf::Result<AppState> create(std::optional<std::filesystem::path> start_path,
                                        const platform::EnvReader& env = platform::process_env);
    // `create`, then the saved signature and the settings files of the configuration folder.
    static pdf::Result<AppState> load(std::optional<std::filesystem::path> start_path,
                                      const platform::EnvReader& env = platform::process_env);
    // Makes a received tab the active document.
    pdf::Status install_handoff(HandoffRecord record);

    // --- One frame (frame_driver.cpp) ---

    void update(Frame& frame);
    // Runs before the toolkit sees the frame's input (view/element_stepping.cpp).
    void raw_input_hook(platform::FrameInput& input);

    // --- Keyboard step of a frame (keyboard_step.cpp) ---

    // Runs a command identifier that the keyboard produced.
    using CommandRunner = std::function<void(CommandId)>;
    // The keyboard of a frame without a modal dialog, in this order: the clipboard events (only
    // without text focus), Échap of an inline paragraph edit (which ends the step), then in full
    // screen the full-screen keys (a frame in which one acts reads no shortcut), outside it the
    // arrow keys of the nudge, then the shortcuts: their commands join `pending.commands`, whose
    // oldest goes to `run` (one a frame; a further frame is asked for while any is left).
    void read_keys(Frame& frame, const CommandRunner& run);
    // Swaps in the normalised bytes of every document whose worker has finished (between frames,
    // so that no page of the replaced engine document is in use); asks for another frame while one
    // still runs.
    void settle_normalisations(platform::WindowRequests& window);

    // --- Document synchronisation (frame_driver.cpp) ---

    // Clamps the current page and sizes the per-page texture slots to the page count.
    void sync_with_document();

    // --- Status line and error dialog (status.cpp) ---

    void set_status(std::string_view text);
    void set_status_string(std::string text);
    // Opens the Erreur dialog with `message`, dropping any open dialog; the status is unchanged.
    void show_error(std::string_view message);
    // Opens a dialog, dropping the one that was open.
    void open_dialog(Dialog next);

    // --- Tabs (tabs.cpp) ---

    // Whether any tab (the active one or a stored one) has unsaved changes.
    bool any_tab_modified() const;
    // Exchanges the active document and view with a stored tab's; returns the former ones.
    StoredTab swap_tab_state(StoredTab tab);
    void switch_tab(std::size_t index);
    // The document of tab `index` (the active one or a stored one); null past the end.
    Document* tab_document(std::size_t index);
    const Document* tab_document(std::size_t index) const;
    // The view a new tab starts with: the fit of the preferences, the left panel as last laid out.
    TabView fresh_tab_view() const;
    void add_tab(Document document);
    // Closes a tab without asking; the last tab is replaced by a new blank document.
    void close_tab(std::size_t index);
    // Closes a tab, or opens the close confirmation when its document has unsaved changes.
    void request_close_tab(std::size_t index);
    // Opens a PDF file in a tab: switches to a tab that holds it, loads it into the one untouched
    // untitled tab, or opens a new tab; reports in the status line or the Erreur dialog.
    void open_path(const std::filesystem::path& path);
    // Command `new`: a new blank A4 document in a new tab.
    void cmd_new();
    // Starts the active tab's view and work afresh after its document was replaced.
    void reset_view_state();
    // Resets the page-bound view state after pages were inserted, deleted or moved.
    void after_page_change();
    // Opens PDF bytes (`pages` pages, for the message) as a new untitled tab with unsaved changes.
    void open_pdf_bytes_in_tab(pdf::Bytes bytes, std::uint64_t pages);
    // Copies pages of the active document, in the given order, into a new tab.
    void extract_pages_to_tab(const std::vector<std::size_t>& pages);

    // --- Tab strip (tab_strip_outcome.cpp) ---

    // Applies what the tab strip reported in this frame, in order: pages dragged over another tab
    // for more than 0.35 s switch to it (and nothing else is applied); a title dragged out of the
    // window or more than 40 points below the strip detaches its tab; a click switches; a detach
    // request moves the tab into a new window; otherwise a close request closes the tab, asking
    // first when it has unsaved changes.
    void apply_tab_strip_outcome(const TabStripOutcome& outcome, const platform::FrameInput& input);

    // --- Detached windows (detach.cpp) ---

    // Moves a tab into a window of its own (a second instance of the program) through
    // `tabs.launcher`, then closes it here. Needs at least two tabs.
    void detach_tab(std::size_t index);
    // Background step: forgets the tabs whose window has closed and reopens, in a tab of their
    // own, those whose window failed to start.
    void check_detached_windows();

    // --- Commands and the status line (commands.cpp, status.cpp) ---

    // Runs the command a shortcut produced; identifiers it does not know do nothing.
    void run_command(Frame& frame, CommandId id);
    // Whether run_command acts on `id` (a tool identifier outside full screen); the shortcut help
    // is checked against it so that it names no key that does nothing.
    static bool knows_command(CommandId id);
    // Command `escape`: clears the selections and the gestures in progress.
    void clear_selection();

    // --- View commands (view_commands.cpp, search_commands.cpp) ---

    // Makes a page (clamped) current and asks the page view to bring it into view.
    void go_to_page(std::uint64_t page);
    // One page forward or back (+1, -1); by one row of the layout in page-by-page mode.
    void step_page(int direction);
    // Zooms from the zoom in use by `factor`, leaving any fit mode.
    void zoom_by(float factor);
    void set_page_layout(PageLayout layout);
    void set_fullscreen(Frame& frame, bool on);
    // Starts searching the search field's text in the whole document on a worker, replacing the
    // tab's hits; the first hit is shown as soon as it arrives.
    void run_search();
    // Takes the hits the search in progress found, waiting up to `wait` for it to end; at its end
    // the status line gives the count. A changed document stops it (hits not yet taken are
    // dropped: they belong to the state before); a page that cannot be searched stops it with
    // the error shown, keeping the hits.
    void continue_search(std::chrono::nanoseconds wait);
    // Stops the search in progress, keeping the hits taken.
    void stop_search() { work.search_progress.reset(); }
    void step_search_result(int direction);
    void show_search_result(std::uint64_t index);

    // --- Annotation selection (annotation_selection.cpp) ---

    // The selected annotation's record as its page lists it now; none when none is selected, the
    // listing fails or the page no longer has that index.
    std::optional<pdf::AnnotationInfo> selected_annotation() const;
    // Selects an annotation listed on `page`, which becomes the current page: the other
    // selections go, the properties take its values and the status line names it with its page.
    void select_annotation(std::uint64_t page, const pdf::AnnotationInfo& record);
    // Selects the last annotation of `page`; nothing when it has none or cannot be listed.
    void select_last_annotation(std::uint64_t page);
    // Clears the selected annotation, the selected image, the text block and the object selection.
    void clear_element_selection();
    // Reads `record` (listed on `page`) into the properties the panel edits: contents, colour,
    // width, opacity and a text box's settings.
    void load_annotation_properties(std::uint64_t page, const pdf::AnnotationInfo& record);

    // --- Properties panel edits of the selected annotation (annotation_properties.cpp) ---

    // Reloads the properties of the selected annotation `record` unless they were read from it at
    // the document's generation (the panel's own updates keep them).
    void refresh_annotation_properties(const pdf::AnnotationInfo& record);
    // Applies the changed properties to the selected annotation as one update. Consecutive
    // updates of one annotation with nothing else in between merge into one undo step. A failure
    // opens the Erreur dialog; either way its page is drawn again.
    void update_selected_annotation(const AnnotationChanges& changes);
    // "Coché" of a check box or radio button: says "Formulaire mis à jour." only when the field
    // changed.
    void set_selected_field_checked(bool checked);

    // --- Element selection (element_selection.cpp) ---
    // Page-object selections count only at the generation they were made at; a stale one is
    // ignored as if it were none.

    // The image, paragraph or graphic object under a page point, tried in that order, each only
    // when the selection filter allows its kind; a picker that fails counts as no hit.
    PageHit hit_test(std::uint64_t page, float x, float y) const;
    // What the selection holds, as page elements with their bounds: the multi-element selection,
    // else the selected annotation, else the selected image, else the text block's objects.
    CollectedSelection collect_selection() const;
    // What the arrow keys act on, if anything.
    std::optional<SelectionTarget> selection_target() const;
    // Makes the elements the multi-element selection of `page` (none for an empty list); the other
    // selections go and `page` becomes current.
    void set_object_selection(std::uint64_t page, std::vector<pdf::ElementBounds> elements);
    // The same from references: those whose element is gone are left out.
    void select_objects(std::uint64_t page, std::vector<pdf::ElementRef> elements);
    // Adds the elements to the multi-element selection, or takes them out when all of them were
    // in it already; a selection on another page is started afresh. Says how many are selected.
    void extend_selection(std::uint64_t page, std::vector<pdf::ElementBounds> added);
    // Makes an image the single selected image; the other selections go.
    void select_image(std::uint64_t page, const pdf::ObjectHit& image);
    // Makes a paragraph the selected text block; the other selections go.
    void select_text_block(pdf::TextBlock block);
    // The block's page objects with their rectangles (those that cannot be measured left out).
    std::vector<pdf::ElementBounds> text_block_elements(const pdf::TextBlock& block) const;
    // The parts of the selection that are current (made at the document's generation), or null.
    const SelectedImage* current_image() const;
    const ObjectSelection* current_object_selection() const;
    const pdf::TextBlock* current_text_block() const;

    // --- Element commands (element_commands.cpp) ---

    // Deletes what is selected (the group, else the image, else the text block, else the
    // annotation); nothing without a selection.
    void delete_selection();
    // Whether delete_selection has something it can delete.
    bool can_delete_selection() const;
    // Whether an annotation or page elements are selected (the stacking-order commands answer).
    bool has_element_selection() const;
    // Restacks the selected page objects; annotations always stay above the page content.
    void change_layer(pdf::LayerMove move);
    struct Rotation {
        bool can_rotate = false;
        float angle = 0;  // degrees
    };
    // Whether the selection can turn, and its angle.
    Rotation selection_rotation() const;
    // The rotation row of the properties panel, drawn by the caller's `row` (app::rotation_buttons)
    // with the selection's angle, the typed text and its editing flag; it returns the absolute
    // angle asked for, if any. Nothing is drawn when the selection cannot turn.
    using RotationRow = std::function<std::optional<float>(std::string& text, bool& editing, float angle)>;
    void rotation_controls(const RotationRow& row);
    // Turns the selection to the absolute angle `requested` (degrees): the image, else the
    // annotation, else the group or the text block's objects about the centre of their bounds.
    void rotate_selection_to(float requested);
    // Puts the elements through the matrix as one undo step and selects them; the caller words
    // the outcome and drops the page textures.
    pdf::Status transform_selected(std::uint64_t page, const std::vector<pdf::ElementRef>& elements,
                                   const Affine& matrix, float angle);
    // The opacity row of the properties panel for the page objects `objects` of `page`, drawn by
    // the caller's `row` (app::opacity_row) with the first object's opacity, cached per page,
    // index and generation. A change sets every listed object's opacity; a slider drag over
    // several frames stays one undo step. Nothing for an empty list.
    using OpacityRow = std::function<bool(float& value)>;
    void set_selection_opacity(const OpacityRow& row, std::uint64_t page, const std::vector<std::uint64_t>& objects);
    // The image commands of the page menu on the selected image: its pixels to the system
    // clipboard, or written as a PNG file where the user says.
    void copy_image();
    void extract_image();
    // The dialog "Extraire les images intégrées" with its defaults for the active document, and
    // its confirmation.
    void open_extract_images_dialog();
    void extract_images(const ExtractImagesDraft& draft);
    // Copy and cut of the selected elements to the element clipboard.
    void copy_elements(Frame& frame, bool cut);
    // Pastes the element clipboard, centred on `anchor` unless in place.
    void paste_elements(bool in_place, std::optional<PagePoint> anchor);

    // --- Canvas actions (canvas_actions.cpp, capture.cpp) ---
    // What a gesture or a click on a page asks for; each words its own outcome (status line or
    // Erreur dialog). Points and rectangles are page points unless said otherwise.

    // The text from the character nearest to `from` to the one nearest to `to` becomes the text
    // selection.
    void select_text(std::uint64_t page, ViewPoint from, ViewPoint to);
    // A highlight, underline, strike-out or squiggly line over the text lines meeting `rect`.
    void add_text_markup(std::uint64_t page, pdf::MarkupKind kind, const pdf::Rect& rect);
    // The shape tools (shape_actions.cpp), in the tool colour: a rectangle or an ellipse in `box`;
    // a line or an arrow with the stroke width for new shapes limited to 0.5 … 20; an ink stroke
    // (nothing for fewer than two points).
    void add_box_shape(std::uint64_t page, bool ellipse, const pdf::Rect& box);
    void add_line(std::uint64_t page, ViewPoint from, ViewPoint to, bool arrow);
    void add_ink_stroke(std::uint64_t page, const std::vector<ViewPoint>& points);
    // Follows the link drawn on top at (x, y), unless another annotation covers it there.
    void follow_link(std::uint64_t page, ViewPoint at);
    void open_note_dialog(std::uint64_t page, ViewPoint anchor);
    void open_link_dialog(std::uint64_t page, const pdf::Rect& rect);
    // Keeps a redaction zone pending when it is at least 2 points wide or high.
    void add_redaction_zone(std::uint64_t page, const pdf::Rect& rect);
    // Drops the pending redaction zones, saying so with `reason` in the status line.
    void drop_redaction_zones(std::string_view reason);

    // --- Redaction and flattening (redaction_commands.cpp) ---

    // Applies the pending zones as one undo step and says how many were applied; a failure keeps
    // them pending.
    void apply_redactions();
    // "Effacer les caviardages en attente": the zones go, the document is not touched.
    void discard_redaction_zones();
    // Draws the annotations and form fields into the pages, one undo step.
    void flatten_all();
    // Copies the page, or a zone of it, to the clipboard as an image. The zone is in points of
    // the page as shown (after its rotation), from its top-left corner, y downwards.
    void capture(std::uint64_t page, std::optional<ViewRect> zone);
    // "Ajouter" of the note and link dialogs.
    void add_note(const NoteDraft& draft);
    void add_link(const LinkDraft& draft);
    // The bookmark dialog's confirmation: the bookmark is added, and the left panel shows the
    // outline ("Signet ajouté."), or the Erreur dialog says why not.
    void add_bookmark(const BookmarkDraft& draft);
    // "Ajouter un signet ici…" (the Page menu and the page's context menu): the bookmark dialog,
    // at the top level, for `page`, proposing the title "Page {n}".
    void open_bookmark_dialog(std::uint64_t page);

    // --- Page context menu (context_commands.cpp) ---

    // Runs a command chosen in the context menu of `page`; identifiers it does not know do nothing.
    void run_context_command(Frame& frame, std::uint64_t page, CommandId id);
    // Whether run_context_command acts on `id`: the menu shows only such entries.
    static bool knows_context_command(CommandId id);
    // Puts the text selected with the tool Texte on the clipboard ("Texte sélectionné copié.");
    // false, with nothing said, when there is none.
    bool copy_text_selection(Frame& frame);
    // "Copier le texte du bloc": the selected text block's text to the clipboard.
    void copy_text_block(Frame& frame);

    // --- Form fields (form_fields.cpp) ---
    // Each words its own outcome (status line or Erreur dialog).

    // Opens the new-field dialog proposing "champ{n}", the smallest n ≥ 1 no field bears.
    void open_field_dialog();
    // The Champ tool's drag (`zone`) or click (`at`) on `page`: the prepared field is created in
    // the zone when it is at least 8 × 8 points, else in a 160 × 24 box whose top-left corner is
    // `at`, under the prepared name made unique with a number. Without a prepared field the
    // dialog opens instead.
    void place_form_field(std::uint64_t page, ViewPoint at, std::optional<pdf::Rect> zone);
    // A click on a form field: a check box is toggled, a radio button selected, a text, combo or
    // list field opens the fill dialog; read-only and other fields are only selected.
    void form_field_click(std::uint64_t page, const pdf::AnnotationInfo& widget);
    // "Continuer" of the new-field dialog: checks the draft and prepares the Champ tool with it.
    void prepare_form_field(const NewFieldDraft& draft);
    // "Remplir" of the fill dialog.
    void fill_form_field(const FillFieldDraft& draft);
    // Formulaire > Aplatir les formulaires.
    void flatten_form_fields();

    // --- Page text and images placed with the tools (text_commands.cpp) ---
    // Each words its own outcome (status line or Erreur dialog). Points are page points of the
    // current page.

    // Opens an inline edit of new text at (x, y): page text (`text_box` false, Ajouter texte) or a
    // text box annotation (Texte libre). Without a width the box follows the typed text. Refused
    // on a page turned by /Rotate, where the text would read sideways.
    void begin_new_text(float x, float y, std::optional<float> width, bool text_box);
    // Opens an inline edit of the paragraph at (x, y) of the current page.
    void open_paragraph_editor(float x, float y);
    // "Modifier le texte" of the properties panel: the selected text block in the editor on its page.
    void edit_selected_text_block();
    void begin_paragraph_edit(pdf::TextBlock block);
    // Asks the window to add the fonts (the faces an edit's text is written in) that the toolkit
    // does not know yet, each checked first: a program that cannot be read is left out and its
    // text shows in the interface font.
    void request_block_fonts(const std::vector<pdf::FontEntry>& fonts, const pdf::RichText& text,
                             platform::WindowRequests& window);
    // Applies an inline edit (validated with Ctrl+Entrée or "Valider") by its target.
    void commit_paragraph_edit(const ParagraphEdit& edit);
    // The inline edit handed to the "Éditer le paragraphe" dialog.
    void open_paragraph_dialog(ParagraphEdit edit);
    // "Appliquer" of the paragraph dialog.
    void apply_paragraph_draft(const ParagraphDraft& draft);
    // Keeps an open inline edit in step with a document that changed under it: new text moves to
    // the new generation while its page exists; an existing paragraph's edit closes, saying so.
    void follow_document_under_edit();
    // Asks for an image file and places it on `page`: in `zone` when both its sides exceed 4
    // points (proportions kept, centred), else from (x, y) at its pixel size in points, at most
    // 240 points wide.
    void insert_image(std::uint64_t page, float x, float y, std::optional<pdf::Rect> zone, std::string title);

    // --- Tools (tool_choice.cpp) ---

    // Makes a tool active with its colour and announces it; a placing tool without its material
    // opens the dialog that prepares it.
    void set_tool(Tool next);
    // Opens the stamp dialog on the prepared stamp, or on the default one.
    void open_stamp_dialog();

    // --- Stamps, signatures and formulas (insert_commands.cpp) ---

    // "Utiliser" of the stamp dialog: prepares the trimmed label (size kept in 8 … 96) and makes
    // Tampon the active tool; false, with "Le texte du tampon est vide.", for a blank label.
    bool prepare_stamp(const StampDraft& draft);
    // The tool Tampon on `page`: the prepared stamp in the dragged rectangle (both sides over 4
    // points) or centred on the click; without a prepared stamp, the stamp dialog.
    void place_stamp(std::uint64_t page, ViewPoint at, std::optional<pdf::Rect> drag);
    // "Importer une image…" of the signature dialog: a chosen picture that decodes becomes the
    // draft's picture; "Impossible de lire cette image." otherwise.
    void import_signature_picture(SignatureDraft& draft);
    // "Utiliser cette signature": the strokes (over the picture) become the current signature,
    // written to signature.png through a temporary file, and Signature the active tool. False,
    // with the reason in the status line, when there is nothing to use.
    bool use_signature(const SignatureDraft& draft);
    // The tool Signature on `page`: the current signature scaled into the dragged rectangle, or
    // from the click at its size (at most half the page's width, at most 240 points wide).
    void place_signature(std::uint64_t page, ViewPoint at, std::optional<pdf::Rect> drag);
    // Drops the current signature and deletes signature.png; the status line says which, or why
    // the file stays (it would bring the signature back at the next start).
    void forget_signature();
    // The formula dialog for a new formula centred on (x, y) of `page`.
    void open_formula_dialog(std::uint64_t page, float x, float y);
    // The formula dialog for editing the listed formula `record` of `page` (nothing when it is not
    // a formula): its text, size (18 when none is recorded), colour, and the centre of its box.
    void open_formula_editor(std::uint64_t page, const pdf::AnnotationInfo& record);
    // The formula dialog's confirmation: inserts or edits the formula.
    void apply_formula(const FormulaDraft& draft);

    // --- File commands (file_commands.cpp) ---

    void cmd_open();
    void cmd_save();
    // The save of "Enregistrer quand même": to `target` (none: the document's own path), though
    // the document's signatures will no longer match it.
    void save_over_signatures(const std::optional<std::filesystem::path>& target);
    void cmd_save_as();
    void cmd_undo();
    void cmd_redo();

    // --- Page and document commands (page_commands.cpp, document_commands.cpp) ---
    // Each acts on the active document and its current page and words its outcome: a status
    // sentence, or the Erreur dialog with "<Action> impossible : " and the error. A cancelled file
    // dialog ends a command silently.

    // Turns the current page by +90 or -90 degrees.
    void rotate_page(std::int32_t degrees);
    // Moves the current page one place up (-1) or down (+1); nothing with fewer than two pages.
    void move_page(std::int32_t delta);
    void duplicate_page();
    void delete_page();
    // An empty A4 page after the current one.
    void insert_blank_page();
    // The pages of a chosen PDF after the current page.
    void cmd_insert_pdf();
    // The copied pages, the first of them at `position`; they become the page selection. Nothing
    // without copied pages.
    void paste_pages_at(std::uint64_t position);
    // Writes chosen PDFs, in the order chosen, to a new file (not opened).
    void cmd_merge_pdfs();
    // Writes each page to its own file "{stem}-{:03}.pdf" in a chosen folder.
    void cmd_split_pages();
    // Writes chosen images, one A4 page each, to a new PDF (not opened).
    void cmd_images_to_pdf();
    // Saves the pages, in the order given, as a new PDF.
    void save_extract(const std::vector<std::size_t>& pages);
    // Opens "Extraire des pages" on the current page.
    void open_extract_pages_dialog();
    // Writes the current page as a PNG image at 150 dots per inch.
    void cmd_export_png();
    // Writes the document's text as plain text, or as an HTML page.
    void cmd_export_text(bool html);
    // Put text on the clipboard through the frame's window requests.
    void copy_page_text(Frame& frame);
    void copy_selected_text(Frame& frame);

    // --- Pages panel (pages_panel_commands.cpp) ---
    // The panel's selection is the tab's `view.page_selection`; these run what the panel asks.

    // Empties the panel's selection, rubber band and page drag when the document's revision moved
    // since the selection was made.
    void check_page_selection();
    // Drops pages dragged in the panel before `index`: moves them (pages of this document, which
    // must be one block) or inserts them (bytes carried from another tab); they become the
    // selection and the current page is their first.
    void drop_dragged_pages(const pdf::PageDragState& drag, std::uint64_t index);
    // The pages' PDF becomes the page clipboard.
    void copy_pages(const std::vector<std::size_t>& pages);
    // Copies the pages, then deletes them; the clipboard changes only when both succeed.
    void cut_pages(const std::vector<std::size_t>& pages);
    void delete_selected_pages();
    // The page (clamped) becomes current and is brought into view.
    void panel_go_to_page(std::uint64_t page) { move_to_page(page); }
    // A command of the thumbnail context menu on `page`; identifiers it does not know do nothing.
    void run_thumbnail_command(std::uint64_t page, std::string_view id);

    // --- Printing (print_commands.cpp) ---

    // Opens the print dialog with its starting settings and starts looking for printers.
    void cmd_print();
    // Takes the printer discovery's answer when it has come; the settings' printer follows it.
    void receive_printers(printing::PrintSettings& settings, platform::WindowRequests& window);
    // After each frame of the print dialog: remembers its scope and pages, and its grid choices
    // (rewriting print_grid.txt when they changed).
    void remember_print_settings(const printing::PrintSettings& settings);
    // "Imprimer": imposes the document and opens the spooler job, sent one face per frame.
    void start_print(const printing::PrintSettings& settings);
    // One step of the running print job, its progress in the status line.
    void step_print_job();
    // "Enregistrer le PDF d'impression…": asks for a file and writes the print-ready PDF.
    void save_print_pdf(const printing::PrintSettings& settings);

    // --- Text recognition (ocr_commands.cpp) ---

    // Opens the OCR dialog: Tesseract looked for, its languages listed (blocking, five seconds at
    // most), the current page proposed.
    void open_ocr_dialog();
    // The pages the OCR dialog's choice names in the active document.
    pdf::Result<std::vector<std::size_t>> ocr_pages(const OcrDraft& draft) const;
    // Starts recognising `pages` of the active document, replacing (and cancelling) a running job.
    void start_ocr(const OcrDraft& draft, std::vector<std::size_t> pages);
    // One step of the running OCR job: its progress while it runs; when it ends, the words are
    // written into the document it was started on, only while that one is active and unchanged.
    struct OcrStatus {
        OcrProgress job;  // what the progress window shows (controls/progress_window.h)
        std::uint64_t done = 0;
        std::uint64_t total = 0;
    };
    std::optional<OcrStatus> step_ocr_job(platform::WindowRequests& window);
    // "Annuler" of the progress window.
    void cancel_ocr();

    // --- Image recompression (compress_commands.cpp) ---

    // "Compresser" of the compress dialog: recompresses the active document's images; the sizes
    // go to the status line, a failure to the Erreur dialog.
    void compress_images(CompressPreset preset);

    // --- Document settings dialogs (settings_commands.cpp) ---

    // Who the active document is, for a dialog that must act on the document it was opened on.
    const void* document_identity() const;
    // "Enregistrer" of the preferences: clamped, trimmed, the theme switched when it changed,
    // stored and written to prefs.txt.
    void save_preferences(Preferences working);
    // "Enregistrer" of the document properties, on the document the dialog was opened on only.
    void save_document_info(const pdf::DocumentInfo& info, const void* opened_on);
    // "Recadrer", likewise.
    void crop_from_dialog(const CropDraft& draft);

    // --- Page picker (page_picker.cpp) ---

    // One frame of a page picker over the active document (`run_page_picker`, dialogs/page_picker.h).
    PickerOutcome page_picker(std::string_view title, std::string_view confirm_label, PagePickerState& picker,
                              const PageTextReader& reader, const PickerWindow& window);

    // --- Native dialogs (file_dialogs.cpp): cancelled, or no dialog could be shown: nothing ---

    std::optional<std::filesystem::path> ask_open_file(std::string title, std::vector<platform::FileFilter> filters);
    std::vector<std::filesystem::path> ask_open_files(std::string title, std::vector<platform::FileFilter> filters);
    std::optional<std::filesystem::path> ask_save_file(std::string title, std::vector<platform::FileFilter> filters,
                                                       std::string proposed_name);
    // A save whose chosen name gets `extension` when it has none; when that names an existing
    // file, which the dialog could not warn about, the user is asked before it is replaced.
    std::optional<std::filesystem::path> ask_save_file_with_extension(std::string title,
                                                                      std::vector<platform::FileFilter> filters,
                                                                      std::string proposed_name,
                                                                      std::string_view extension);
    std::optional<std::filesystem::path> ask_folder(std::string title);

    // --- Confirmations of the dialogs (confirmations.cpp) ---

    // "Enregistrer et quitter": saves every modified tab in tab order, then lets the window close;
    // stops at the first tab that stays modified.
    void save_all_and_quit(platform::WindowRequests& window);
    // "Quitter sans enregistrer".
    void quit_without_saving(platform::WindowRequests& window);
    // The close-tab confirmation's "Enregistrer" (save) or "Ne pas enregistrer".
    void close_tab_after_confirmation(std::size_t index, bool save);

    // --- Settings files (recent.cpp) ---

    // Rewrites prefs.txt when the configuration folder is known; a failure goes to the status line
    // and gives false.
    bool save_prefs();

    // Move-only: it owns documents, textures and jobs.
    AppState(AppState&&) noexcept = default;
    AppState& operator=(AppState&&) noexcept = default;
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;
    ~AppState() = default;

private:
    explicit AppState(Document document) : doc(std::move(document)) {}

    // Canvas actions (canvas_actions.cpp): after a creating operation succeeded, the pages are
    // drawn again and the page's new annotation, if one was made, is selected.
    void finish_creation(std::uint64_t page, std::size_t annotations_before);
    // How many annotations `page` lists now (0 when it cannot be listed).
    std::size_t annotation_count(std::uint64_t page) const;
    // View commands (view_commands.cpp): the page movement every navigation ends with.
    void move_to_page(std::uint64_t target);
    // Makes `page` (which exists) current and brings it into view; selections are left alone.
    void follow_page(std::uint64_t page);
    // Makes the first page current and shows the document's top, wherever the scroll area stood
    // for the document shown before.
    void show_first_page();
    // Page commands (page_commands.cpp): after a successful change, drops the rendered pages and,
    // when asked, the thumbnails and the selected annotation.
    void drop_page_images(bool thumbnails, bool annotation);

    // Steps of one frame, in frame order (frame_driver.cpp).
    void register_font_keys(Frame& frame);
    void show_panels(Frame& frame);
    void end_page_drag(const platform::FrameInput& input);

    // Arrow keys of the nudge (keyboard_nudge.cpp): start, grow or apply the pending nudge.
    void read_nudge_keys(platform::FrameInput& input);
    void apply_nudge();
};

// The status message of a stacking-order change that moved something.
std::string_view layer_move_message(pdf::LayerMove move);

// The selected block after its objects moved by (dx, dy) at `generation` (its indices stay).
pdf::TextBlock moved_block(const pdf::TextBlock& block, float dx, float dy, std::uint64_t generation);

// Puts `path` at the head of the recent list and rewrites recent.txt when its location is known;
// a write failure goes to the status line (recent.cpp).
void add_recent(AppState& state, const std::filesystem::path& path);

// The order in which the faces of an n-face print document go to the printer (none: a blank face
// that starts the next copy or sheet on a new sheet), the copies made here (print_commands.cpp).
std::vector<std::optional<std::size_t>> print_face_order(std::size_t faces, std::uint32_t copies, bool collate,
                                                         bool duplex);

// Appends a redaction zone unless it is less than 2 points both wide and high; true when appended
// (commands.cpp).
bool push_rect_if_large(std::vector<pdf::PendingRedaction>& zones, std::uint64_t page, const pdf::Rect& rect);

}  // namespace app
