// The command switch: a shortcut's command identifier becomes the application operation behind it.
// Menu entries and toolbar buttons call the same operations directly.
#include "app/app_state.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/window_requests.h"

namespace app {

namespace {

// Command `escape`: clears the selections and the gestures in progress.
void clear_selection(AppState& state) {
    if (state.tools.tool == Tool::Redact) state.view.pending_redactions.clear();
    state.view.selected_annotation.reset();
    state.work.selected_image.reset();
    state.work.selected_text_block.reset();
    // Also the multi-element selection: Suppr must not delete what was announced as cleared.
    state.work.object_selection.reset();
    state.view.text_selection.reset();
    state.work.interaction = InteractionIdle{};
    state.work.key_nudge.reset();
    state.set_status("Sélection effacée.");
}

using Command = void (*)(AppState&, Frame&);

// Whole-text comparisons, case-sensitive; string_view compares the lengths first and nothing is
// allocated.
constexpr std::pair<std::string_view, Command> kCommands[] = {
    {"new", [](AppState& s, Frame&) { s.cmd_new(); }},
    {"open", [](AppState& s, Frame&) { s.cmd_open(); }},
    {"save", [](AppState& s, Frame&) { s.cmd_save(); }},
    {"save_as", [](AppState& s, Frame&) { s.cmd_save_as(); }},
    {"print", [](AppState& s, Frame&) { s.cmd_print(); }},
    {"undo", [](AppState& s, Frame&) { s.cmd_undo(); }},
    {"redo", [](AppState& s, Frame&) { s.cmd_redo(); }},
    // The close request comes back in the next frame's input, where unsaved changes are asked about.
    {"quit", [](AppState&, Frame& f) {
         f.window.close_popups = true;
         f.window.close = true;
     }},
    {"close_tab", [](AppState& s, Frame&) { s.request_close_tab(s.tabs.active); }},
    {"next_tab", [](AppState& s, Frame&) { s.switch_tab((s.tabs.active + 1) % s.tabs.slots.size()); }},
    {"prev_tab",
     [](AppState& s, Frame&) { s.switch_tab((s.tabs.active + s.tabs.slots.size() - 1) % s.tabs.slots.size()); }},
    {"zoom_in", [](AppState& s, Frame&) { s.zoom_by(1.2f); }},
    {"zoom_out", [](AppState& s, Frame&) { s.zoom_by(0.8333333f); }},
    {"zoom_100", [](AppState& s, Frame&) { s.zoom_actual_size(); }},
    {"fit_page", [](AppState& s, Frame&) { s.set_fit_mode(FitMode::Page); }},
    {"fit_width", [](AppState& s, Frame&) { s.set_fit_mode(FitMode::Width); }},
    {"rotate_cw", [](AppState& s, Frame&) { s.rotate_page(+90); }},
    {"rotate_ccw", [](AppState& s, Frame&) { s.rotate_page(-90); }},
    {"next_page", [](AppState& s, Frame&) { s.step_page(+1); }},
    {"prev_page", [](AppState& s, Frame&) { s.step_page(-1); }},
    {"first_page", [](AppState& s, Frame&) { s.go_to_page(0); }},
    {"last_page", [](AppState& s, Frame&) {
         const std::uint64_t count = s.doc.page_count();
         s.go_to_page(count > 0 ? count - 1 : 0);
     }},
    {"search", [](AppState& s, Frame&) {
         if (kSidePanelsDrawn) s.search.request = true;
     }},
    {"search_next", [](AppState& s, Frame&) { s.step_search_result(+1); }},
    {"search_prev", [](AppState& s, Frame&) { s.step_search_result(-1); }},
    {"fullscreen", [](AppState& s, Frame& f) { s.set_fullscreen(f, !s.display.fullscreen); }},
    {"escape", [](AppState& s, Frame&) { clear_selection(s); }},
    {"delete_annotation", [](AppState& s, Frame&) { s.delete_selection(); }},
    {"layer_front", [](AppState& s, Frame&) { s.change_layer(pdf::LayerMove::Front); }},
    {"layer_forward", [](AppState& s, Frame&) { s.change_layer(pdf::LayerMove::Forward); }},
    {"layer_backward", [](AppState& s, Frame&) { s.change_layer(pdf::LayerMove::Backward); }},
    {"layer_back", [](AppState& s, Frame&) { s.change_layer(pdf::LayerMove::Back); }},
    {"apply_redactions", [](AppState& s, Frame&) { s.apply_redactions(); }},
};

constexpr std::string_view kToolPrefix = "tool_";

}  // namespace

// Whether run_command acts on `id` (a tool identifier outside full screen); the shortcut help
// is checked against it so that it names no key that does nothing.
bool AppState::knows_command(CommandId id) {
    const bool fixed = std::any_of(std::begin(kCommands), std::end(kCommands),
                                   [id](const auto& command) { return command.first == id; });
    return fixed || (id.starts_with(kToolPrefix) && Tool::from_command_id(id));
}

// Runs the command a shortcut produced; identifiers it does not know do nothing.
void AppState::run_command(Frame& frame, CommandId id) {
    for (const auto& [name, command] : kCommands) {
        if (id == name) {
            command(*this, frame);
            return;
        }
    }
    if (id.size() >= kToolPrefix.size() && id.starts_with(kToolPrefix)) {
        if (display.fullscreen) return;
        if (auto chosen = Tool::from_command_id(id)) set_tool(*chosen);
    }
}

bool push_rect_if_large(std::vector<pdf::PendingRedaction>& zones, std::uint64_t page, const pdf::Rect& rect) {
    const float width = std::max(rect.right - rect.left, 0.0f);
    const float height = std::max(rect.top - rect.bottom, 0.0f);
    if (width < 2.0f && height < 2.0f) return false;
    zones.push_back({page, rect});
    return true;
}

}  // namespace app
