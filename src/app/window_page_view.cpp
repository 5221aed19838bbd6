/*
 * Connects the page view to the AppState. On each call show_page_view gives page_view the parts of
 * the state it works on, and a host through which it asks for operations. The host holds nothing
 * but a reference to the state; its methods forward to AppState members or to free functions of
 * the same name, adding the state or settings these need.
 */
#include "app/window_page_view.h"

#include <utility>

#include "app/app_state.h"
#include "app/canvas_tools.h"
#include "controls/inline_editor_bar.h"
#include "app/page_context_facts.h"
#include "controls/page_context_menu.h"
#include "view/page_view.h"

namespace app {

void StatePageViewHost::set_status(std::string text) { state_.set_status_string(std::move(text)); }

void StatePageViewHost::drop_redaction_zones(std::string_view reason) { state_.drop_redaction_zones(reason); }

void StatePageViewHost::follow_document_under_edit() { state_.follow_document_under_edit(); }

// Moves by one page, or by one row of the layout in page-by-page mode, and stops at the ends: with
// 10 pages, +1 from page index 9 stays on 9. Reaching another page drops the selected annotation
// and the text selection.
void StatePageViewHost::step_page(int direction) { state_.step_page(direction); }

void StatePageViewHost::run_context_command(Frame& frame, std::uint64_t page, CommandId id) {
    state_.run_context_command(frame, page, id);
}

Gesture StatePageViewHost::selection_drag_start(std::uint64_t page, const PageTransform& t, float page_top,
                                                ViewPoint pointer, ViewPoint press) {
    // The app:: prefix is needed here and in the forwarders below: inside the class the plain name
    // finds the member itself, which hides the free function.
    return app::selection_drag_start(state_, page, t, page_top, pointer, press);
}

void StatePageViewHost::selection_marquee_end(const Gesture& gesture, ViewPoint release) {
    app::selection_marquee_end(state_, gesture, release);
}

void StatePageViewHost::selection_drag_end(const Gesture& gesture, ViewPoint release, const PageTransform& t) {
    app::selection_drag_end(state_, gesture, release, t);
}

void StatePageViewHost::selection_double_click(std::uint64_t page, ViewPoint at) {
    app::selection_double_click(state_, page, at);
}

void StatePageViewHost::selection_secondary_click(std::uint64_t page, ViewPoint at) {
    app::selection_secondary_click(state_, page, at);
}

void StatePageViewHost::apply_tool_gesture(const Gesture& gesture, ViewPoint release,
                                           const pdf::PageGeometry& geometry) {
    app::apply_tool_gesture(state_, gesture, release, geometry);
}

void StatePageViewHost::apply_tool_click(std::uint64_t page, ViewPoint at, bool extend) {
    app::apply_tool_click(state_, page, at, extend);
}

void StatePageViewHost::request_block_fonts(const std::vector<pdf::FontEntry>& fonts, const pdf::RichText& text,
                                            platform::WindowRequests& window) {
    state_.request_block_fonts(fonts, text, window);
}

void StatePageViewHost::inline_editor_bar(ParagraphEdit& edit, InlineEditorFlags& flags,
                                          const std::vector<pdf::FontEntry>& shown_fonts) {
    // Works on the caller's edit and flags alone; the AppState is not involved until
    // commit_paragraph_edit or open_paragraph_dialog is called.
    app::inline_editor_bar(edit, flags, shown_fonts);
}

void StatePageViewHost::commit_paragraph_edit(const ParagraphEdit& edit) { state_.commit_paragraph_edit(edit); }

void StatePageViewHost::open_paragraph_dialog(ParagraphEdit edit) { state_.open_paragraph_dialog(std::move(edit)); }

void StatePageViewHost::page_context_menu(std::uint64_t page, float pixels_per_point,
                                          std::optional<ContextChoice>& chosen) {
    // The facts are gathered again on each call, so the menu follows the present state. A choice
    // comes back through `chosen` and is not run here; run_context_command is the separate step
    // for that.
    app::page_context_menu(page, context_facts(page, state_), &AppState::knows_context_command, state_.icons,
                           state_.config.dark_theme, pixels_per_point, chosen);
}

// Keep these in the order PageViewParts declares them: C++ rejects designated initialisers that
// are out of order.
PageViewParts page_view_parts(AppState& state) {
    return {.doc = state.doc,
            .view = state.view,
            .work = state.work,
            .page_view = state.page_view,
            .display = state.display,
            .tools = state.tools,
            .editing = state.editing,
            .reveal_result = state.search.reveal_result,
            .toolkit_fonts = state.block_fonts.built,
            .dark_theme = state.config.dark_theme};
}

void show_page_view(AppState& state, Frame& frame) {
    // The host lives on the stack for this one call, so page_view must not keep a pointer or
    // reference to it for a later frame.
    StatePageViewHost host(state);
    page_view(page_view_parts(state), host, frame);
}

}  // namespace app
