// One frame of the application, in its fixed order. Steps whose subsystem is not built yet (the
// side panels' bodies, the page view, the dialog bodies, the background jobs, the keyboard
// commands) are called from here once they exist, in the place this file keeps for them.
#include "app/app_state.h"

#include "app/open_status.h"
#include "view/product.h"
#include "view/theme.h"
#include "app/dialog_dispatcher.h"
#include "app/laser_spot.h"
#include "app/window_panels.h"
#include "app/slideshow_bar.h"
#include "app/status_bar.h"
#include "app/window_top_bar.h"
#include "controls/progress_window.h"
#include "pdf/app_error.h"
#include "platform/input.h"
#include "platform/window_requests.h"
#include "app/window_page_view.h"

namespace app {

namespace {

// Between two frames while a search that shows hits goes on without input.
constexpr double kSearchFrameSeconds = 0.05;

// A file dropped on the window opens as the open command would open it.
void open_dropped_file(AppState& state, const platform::FrameInput& input) {
    if (!input.dropped_files.empty()) state.open_path(input.dropped_files.front());
}

// The window's close button: it closes without unsaved changes or once quitting was confirmed;
// otherwise the quit confirmation asks.
void handle_close_request(AppState& state, Frame& frame) {
    if (!frame.input.close_requested) return;
    frame.window.close_popups = true;
    if (!state.any_tab_modified() || state.pending.quit_confirmed) return;  // the window closes
    frame.window.cancel_close = true;
    if (!(state.dialog && state.dialog->is<Dialog::QuitConfirm>())) state.open_dialog(Dialog(Dialog::QuitConfirm{}));
}

// The title names the active document, marked while it has unsaved changes; sent only when it
// changed.
void send_title(AppState& state, platform::WindowRequests& window) {
    std::string title = state.doc.display_name();
    if (state.doc.modified()) title += " *";
    title += " — ";
    title += kCaption;
    if (title == state.texts.sent_title) return;
    window.title = title;
    state.texts.sent_title = std::move(title);
}

// The keys a modal dialog leaves to the window: Entrée dismisses a message, Échap closes the state.dialog.
void read_keys_with_dialog(AppState& state, const platform::FrameInput& input) {
    // A message has nothing to confirm: Enter dismisses it as its one button would.
    if (state.dialog && state.dialog->is<Dialog::Error>() && input.pressed(platform::Key::Enter)) {
        state.dialog.reset();
        return;
    }
    // A number field being typed into takes its Échap back to its value; the dialog stays.
    if (!input.pressed(platform::Key::Escape) || input.number_typing) return;
    // The print dialog's page picker closes before the dialog itself.
    if (state.print.page_picker) {
        state.print.page_picker.reset();
    } else {
        state.dialog.reset();
    }
}

// The toolkit loads fonts added during a frame from the next one on: draw once more with them.
void register_font_keys(AppState& state, Frame& frame) {
    for (platform::FrameInput::AddedFont& added : frame.input.fonts_added) {
        if (added.font != nullptr) state.block_fonts.built[added.name] = added.font;
    }
    if (state.block_fonts.asked_this_frame.empty()) return;
    for (std::string& key : state.block_fonts.asked_this_frame) state.block_fonts.asked.insert(std::move(key));
    state.block_fonts.asked_this_frame.clear();
    frame.window.repaint();
}

// Swaps in the normalised bytes of every document whose worker has finished (between frames, so
// that no page of the replaced engine document is in use); asks for another frame while one still
// runs.
void settle_normalisations(AppState& state, platform::WindowRequests& window) {
    bool still_running = false;
    // A page tree rebuilt by the normalisation changes the pages shown: the status line says so,
    // with the count now shown.
    const bool was_repaired = state.doc.repaired_at_open();
    const std::size_t pages_before = state.doc.page_count();
    if (state.doc.settle_normalisation(false) && state.doc.repaired_at_open() &&
        (!was_repaired || state.doc.page_count() != pages_before) && state.doc.path()) {
        state.set_status_string(opened_status(state.doc, *state.doc.path()));
    }
    still_running |= state.doc.normalisation_pending();
    for (TabSlot& slot : state.tabs.slots) {
        if (!slot) continue;
        slot->document.settle_normalisation(false);
        still_running |= slot->document.normalisation_pending();
    }
    // The worker's end comes with no input: look again soon so that the swap is not held back.
    if (still_running) window.repaint_in(0.05);
}

void end_page_drag(AppState& state, const platform::FrameInput& input) {
    if (state.pages_panel.page_drag && !input.buttons_down[0]) state.pages_panel.page_drag.reset();
}

// The bars and side panels around the page view; the panel layout is written when it changed.
void show_panels(AppState& state, Frame& frame) {
    const PanelPalette& palette = panel_palette(state.config.dark_theme);
    const pdf::Rgba accent = palette[6];
    show_top_bar(state, frame);
    show_tab_bar(state, frame, accent);
    status_bar_panel(state, frame, palette[5]);
    side_panels(state, frame, palette);
    const PanelLayout in_use{state.panels.left, state.panels.right, state.view.left_panel_tab};
    if (in_use == state.panels.written) return;
    // Recorded as written even when the file cannot be: the next change writes again.
    state.panels.written = in_use;
    if (!state.config.panels_path) return;
    if (auto written = settings::write_panels(in_use, *state.config.panels_path); !written) {
        state.set_status_string("Panneaux non mémorisés sur disque : " + pdf::describe_file_system_error(written.error()));
    }
}

// The progress window of a document rewrite while it works; closed once it has ended.
void show_job_progress(AppState& state, Frame& frame) {
    if (auto progress = state.step_document_job(frame.window)) {
        if (job_progress_window(*progress)) state.cancel_document_job();
    } else {
        close_job_progress_window();
    }
}

}  // namespace

void AppState::update(Frame& frame) {
    register_font_keys(*this, frame);
    settle_normalisations(*this, frame.window);
    sync_with_document();
    open_dropped_file(*this, frame.input);
    handle_close_request(*this, frame);
    if (dialog) {
        pending.commands.clear();
        read_keys_with_dialog(*this, frame.input);
    } else if (jobs.document) {
        pending.commands.clear();  // the document must not change under the work
    } else {
        read_keys(frame, [this, &frame](CommandId id) { run_command(frame, id); });
    }
    send_title(*this, frame.window);
    if (work.search_progress) {
        continue_search(std::chrono::nanoseconds(0));
        // The search goes on without input: a few frames a second show the list growing and leave
        // the processor to the worker, which wakes the window for its first hits and its end.
        if (work.search_progress) frame.window.repaint_in(kSearchFrameSeconds);
    }
    page_view.area = {0, 0, frame.input.screen_size.x, frame.input.screen_size.y};
    if (!display.fullscreen) show_panels(*this, frame);
    end_page_drag(*this, frame.input);
    show_page_view(*this, frame);
    slideshow_bar_area(*this, frame);
    laser_spot(*this, frame);
    show_dialog(*this, frame);
    if (auto progress = step_ocr_job(frame.window);
        progress && ocr_progress_window(progress->job, progress->done, progress->total)) {
        cancel_ocr();
    }
    show_job_progress(*this, frame);
    if (print.job) {
        step_print_job();
        frame.window.repaint();  // the next face goes without waiting for input
    }
    check_detached_windows();
    if (!is_idle(work.interaction)) frame.window.repaint();  // a drag keeps being drawn without input
    // Icons first shown in this frame were drawn meanwhile on other threads: in before it is drawn.
    icons.finish_prepared();
}

// Clamps the current page and sizes the per-page texture slots to the page count.
void AppState::sync_with_document() {
    const std::uint64_t count = doc.page_count();
    if (count == 0) {
        view.current_page = 0;
    } else if (view.current_page >= count) {
        view.current_page = count - 1;
    }
    if (view.thumbnail_slots.size() != count) view.thumbnail_slots.resize(count);
    // An annotation that is gone (undone, deleted, its page removed) is no longer selected.
    if (view.selected_annotation && !selected_annotation()) view.selected_annotation.reset();
}

}  // namespace app
