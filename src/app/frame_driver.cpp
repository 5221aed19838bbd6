// One frame of the application, in its fixed order. Steps whose subsystem is not built yet (the
// side panels' bodies, the page view, the dialog bodies, the background jobs, the keyboard
// commands) are called from here once they exist, in the place this file keeps for them.
#include "app/app_state.h"

#include "app/open_status.h"
#include "view/product.h"
#include "view/theme.h"
#include "controls/laser_spot.h"
#include "controls/side_panels.h"
#include "controls/slideshow_bar.h"
#include "controls/status_bar.h"
#include "controls/tab_strip.h"
#include "controls/top_bar.h"
#include "app/dialog_dispatcher.h"
#include "controls/progress_window.h"
#include "pdf/app_error.h"
#include "platform/input.h"
#include "platform/window_requests.h"
#include "view/page_view.h"

namespace app {

namespace {

// Between two frames while a search that shows hits goes on without input.
constexpr double kSearchFrameSeconds = 0.05;

}  // namespace

void AppState::update(Frame& frame) {
    register_font_keys(frame);
    settle_normalisations(frame.window);
    sync_with_document();
    open_dropped_file(frame.input);
    handle_close_request(frame);
    if (dialog) {
        queued_commands.clear();
        read_keys_with_dialog(frame.input);
    } else {
        read_keys(frame, [this, &frame](CommandId id) { run_command(frame, id); });
    }
    send_title(frame.window);
    if (work.search_progress) {
        continue_search(std::chrono::nanoseconds(0));
        // The search goes on without input: a few frames a second show the list growing and leave
        // the processor to the worker, which wakes the window for its first hits and its end.
        if (work.search_progress) frame.window.repaint_in(kSearchFrameSeconds);
    }
    page_area = {0, 0, frame.input.screen_size.x, frame.input.screen_size.y};
    if (!fullscreen) show_panels(frame);
    end_page_drag(frame.input);
    app::page_view(*this, frame);
    slideshow_bar_area(*this, frame);
    laser_spot(*this, frame);
    show_dialog(*this, frame);
    if (auto progress = step_ocr_job(frame.window);
        progress && ocr_progress_window(progress->job, progress->done, progress->total)) {
        cancel_ocr();
    }
    if (print.job) {
        step_print_job();
        frame.window.repaint();  // the next face goes without waiting for input
    }
    check_detached_windows();
    if (!is_idle(work.interaction)) frame.window.repaint();  // a drag keeps being drawn without input
    // Icons first shown in this frame were drawn meanwhile on other threads: in before it is drawn.
    icons.finish_prepared();
}

void AppState::register_font_keys(Frame& frame) {
    // The toolkit loads fonts added during a frame from the next one on: draw once more with them.
    for (platform::FrameInput::AddedFont& added : frame.input.fonts_added) {
        if (added.font != nullptr) block_fonts.built[added.name] = added.font;
    }
    if (block_fonts.asked_this_frame.empty()) return;
    for (std::string& key : block_fonts.asked_this_frame) block_fonts.asked.insert(std::move(key));
    block_fonts.asked_this_frame.clear();
    frame.window.repaint();
}

void AppState::settle_normalisations(platform::WindowRequests& window) {
    bool pending = false;
    // A page tree rebuilt by the normalisation changes the pages shown: the status line says so.
    const bool was_repaired = doc.repaired_at_open();
    if (doc.settle_normalisation(false) && doc.repaired_at_open() && !was_repaired && doc.path()) {
        set_status_string(opened_status(doc, *doc.path()));
    }
    pending |= doc.normalisation_pending();
    for (TabSlot& slot : tabs) {
        if (!slot) continue;
        slot->document.settle_normalisation(false);
        pending |= slot->document.normalisation_pending();
    }
    // The worker's end comes with no input: look again soon so that the swap is not held back.
    if (pending) window.repaint_in(0.05);
}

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

void AppState::open_dropped_file(const platform::FrameInput& input) {
    if (!input.dropped_files.empty()) open_path(input.dropped_files.front());
}

void AppState::handle_close_request(Frame& frame) {
    if (!frame.input.close_requested) return;
    frame.window.close_popups = true;
    if (!any_tab_modified() || quit_confirmed) return;  // the window closes
    frame.window.cancel_close = true;
    if (!(dialog && dialog->is<Dialog::QuitConfirm>())) open_dialog(Dialog(Dialog::QuitConfirm{}));
}

void AppState::read_keys_with_dialog(const platform::FrameInput& input) {
    // A message has nothing to confirm: Enter dismisses it as its one button would.
    if (dialog && dialog->is<Dialog::Error>() && input.pressed(platform::Key::Enter)) {
        dialog.reset();
        return;
    }
    // A number field being typed into takes its Échap back to its value; the dialog stays.
    if (!input.pressed(platform::Key::Escape) || input.number_typing) return;
    // The print dialog's page picker closes before the dialog itself.
    if (print.page_picker) {
        print.page_picker.reset();
    } else {
        dialog.reset();
    }
}

void AppState::send_title(platform::WindowRequests& window) {
    std::string title = doc.display_name();
    if (doc.modified()) title += " *";
    title += " — ";
    title += kCaption;
    if (title == last_title) return;
    window.title = title;
    last_title = std::move(title);
}

void AppState::show_panels(Frame& frame) {
    const PanelPalette& palette = panel_palette(dark_theme);
    const pdf::Rgba accent = palette[6];
    top_bar_panel(*this, frame);
    if (tabs_shown) {
        const TabStripOutcome outcome = tab_bar_panel(*this, frame, accent);
        dragged_pages_over_tab = outcome.drop_target;
        paint_tab_drop_highlight(*this, frame, accent);
        apply_tab_strip_outcome(outcome, frame.input);
    } else {
        tab_bar_hidden_panel(*this, frame);
        dragged_pages_over_tab.reset();
        tab_hover.reset();
        paint_tab_drop_highlight(*this, frame, accent);
    }
    status_bar_panel(*this, frame, palette[5]);
    side_panels(*this, frame, palette);
    const PanelLayout in_use{left_panel, right_panel, view.left_panel_tab};
    if (in_use == written_panels) return;
    // Recorded as written even when the file cannot be: the next change writes again.
    written_panels = in_use;
    if (!panels_path) return;
    if (auto written = settings::write_panels(in_use, *panels_path); !written) {
        set_status_string("Panneaux non mémorisés sur disque : " + pdf::describe_file_system_error(written.error()));
    }
}

void AppState::end_page_drag(const platform::FrameInput& input) {
    if (page_drag && !input.buttons_down[0]) page_drag.reset();
}

}  // namespace app
