#pragma once
// What the page view is given for one frame: the parts of the window's state it reads and writes
// (`PageViewParts`), and the host that does for it what lies beyond them (`PageViewHost`): the
// status line, the document's operations behind each tool, the inline editor's bar and the page's
// context menu, drawn by the window above the view. The view calls the host as it reaches each
// effect in the frame, so effects happen in the order the view meets them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/document.h"
#include "pdf/font_entry.h"
#include "text/rich_text.h"
#include "view/command_id.h"
#include "view/editing_context.h"
#include "view/frame.h"
#include "view/interaction.h"
#include "view/page_transform.h"
#include "view/page_view_state.h"
#include "view/paragraph_edit.h"
#include "view/rich_text_layout.h"
#include "view/tab_view.h"
#include "view/tool_settings.h"
#include "view/view_modes.h"

namespace app {

// The state the page view works on: the active tab's document, view and work, and the window's
// parts the pages are drawn with.
struct PageViewParts {
    Document& doc;
    TabView& view;
    TabWork& work;
    PageViewState& page_view;
    const DisplayMode& display;
    const ToolSettings& tools;
    EditingContext& editing;
    std::optional<std::uint64_t>& reveal_result;  // the search hit to bring into view, taken when shown
    const ToolkitFonts& toolkit_fonts;
    bool dark_theme = false;
};

// A command chosen in a page's context menu, with the page the menu was opened on.
struct ContextChoice {
    std::uint64_t page = 0;
    CommandId command;
};

// What the inline editor's bar asks of the editor in this frame.
struct InlineEditorFlags {
    bool validate = false;     // commit, as Ctrl+Entrée
    bool keep_open = true;     // cleared by "Annuler"
    bool full_editor = false;  // hand the edit to the paragraph dialog
    bool bar_typing = false;   // a number field of the bar holds the keyboard
};

class PageViewHost {
public:
    virtual ~PageViewHost() = default;

    // --- The window ---
    virtual void set_status(std::string text) = 0;
    // Drops the pending redaction zones, saying so with `reason` in the status line.
    virtual void drop_redaction_zones(std::string_view reason) = 0;
    // Keeps an open inline edit in step with a document that changed under it.
    virtual void follow_document_under_edit() = 0;
    // One page forward or back (+1, -1); by one row of the layout in page-by-page mode.
    virtual void step_page(int direction) = 0;
    virtual void run_context_command(Frame& frame, std::uint64_t page, CommandId id) = 0;

    // --- What the tools do on a page (see the tool actions of the window) ---

    // The gesture a drag with the tool Sélection starts: only the fields of the decision are set.
    virtual Gesture selection_drag_start(std::uint64_t page, const PageTransform& t, float page_top,
                                         ViewPoint pointer, ViewPoint press) = 0;
    virtual void selection_marquee_end(const Gesture& gesture, ViewPoint release) = 0;
    virtual void selection_drag_end(const Gesture& gesture, ViewPoint release, const PageTransform& t) = 0;
    virtual void selection_double_click(std::uint64_t page, ViewPoint at) = 0;
    virtual void selection_secondary_click(std::uint64_t page, ViewPoint at) = 0;
    virtual void apply_tool_gesture(const Gesture& gesture, ViewPoint release, const pdf::PageGeometry& geometry) = 0;
    virtual void apply_tool_click(std::uint64_t page, ViewPoint at, bool extend) = 0;

    // --- The inline text editor ---

    // Asks the window to add the fonts an edit's text is written in that the toolkit lacks.
    virtual void request_block_fonts(const std::vector<pdf::FontEntry>& fonts, const pdf::RichText& text,
                                     platform::WindowRequests& window) = 0;
    // Draws the editor's bar inside the window the editor opened for it.
    virtual void inline_editor_bar(ParagraphEdit& edit, InlineEditorFlags& flags,
                                   const std::vector<pdf::FontEntry>& shown_fonts) = 0;
    virtual void commit_paragraph_edit(const ParagraphEdit& edit) = 0;
    virtual void open_paragraph_dialog(ParagraphEdit edit) = 0;

    // --- The page's context menu ---

    // Draws the rows inside the open popup for `page`; a choice closes the menu.
    virtual void page_context_menu(std::uint64_t page, float pixels_per_point, std::optional<ContextChoice>& chosen) = 0;
};

}  // namespace app
