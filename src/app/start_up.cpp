// Building the application state at start-up: the document, the environment, the settings files.
#include "app/app_state.h"

#include <fmt/format.h>

#include "app/env_options.h"
#include "app/open_status.h"
#include "inserts/signature_store.h"
#include "platform/utf8.h"

namespace app {

// The state with a new empty document, and the start file loaded into it when given (a failure
// leaves the empty document and opens the Erreur dialog); VIVEDAD_THEME and
// VIVEDAD_INITIAL_PAGE applied. Fails only when no document can be created.
pdf::Result<AppState> AppState::create(std::optional<std::filesystem::path> start_path,
                                       const platform::EnvReader& env) {
    auto document = Document::open(std::nullopt);
    if (!document) return std::unexpected(document.error());

    std::optional<std::string> start_failure;
    if (start_path) {
        if (auto loaded = document->reopen(*start_path); !loaded) {
            // The path as given on the command line, not canonicalised, then why it was refused.
            const pdf::AppError& error = loaded.error();
            start_failure = fmt::format("{} : {}", platform::to_utf8_lossy(start_path->native()),
                                        error.cause() ? error.cause()->full_message() : error.message());
        }
    }

    AppState state(std::move(*document));
    if (start_failure) state.dialog = Dialog(Dialog::Error{std::move(*start_failure)});
    // A file rebuilt from what could be read of it says so; a sound one opens without a word.
    if (start_path && state.doc.repaired_at_open()) state.set_status_string(opened_status(state.doc, *start_path));

    // The theme is installed into the toolkit by the caller once the state is built (create_app);
    // here the state only records which one is in use.
    state.config.dark_theme = theme_is_dark(env("VIVEDAD_THEME"));

    if (auto number = parse_initial_page(env("VIVEDAD_INITIAL_PAGE"))) {
        state.view.current_page = initial_page_index(*number, state.doc.page_count());
        state.view.scroll_request = state.view.current_page;
        state.view.repaint_frames = 30;
    }
    return state;
}

// `create`, then the saved signature and the settings files of the configuration folder.
pdf::Result<AppState> AppState::load(std::optional<std::filesystem::path> start_path,
                                     const platform::EnvReader& env) {
    auto created = create(std::move(start_path), env);
    if (!created) return created;
    AppState& state = *created;

    state.config.signature_path = signature::signature_path(env);
    if (state.config.signature_path) state.tools.saved_signature = signature::load_saved(*state.config.signature_path);

    const auto folder = signature::config_dir(env);
    // print_grid.txt: the print dialog's grid choices as it last wrote them.
    if (folder) {
        state.config.print_grid_path = *folder / "print_grid.txt";
        state.print.grid = printing::load_grid_prefs(*state.config.print_grid_path);
    }

    PanelLayout layout;
    if (folder) {
        state.config.panels_path = *folder / "panels.txt";
        layout = settings::read_panels(*state.config.panels_path);
    }
    state.panels.left = layout.left;
    state.panels.right = layout.right;
    state.view.left_panel_tab = layout.left_tab;
    state.panels.written = layout;  // the first frame has nothing to rewrite

    if (folder) {
        state.config.prefs_path = *folder / "prefs.txt";
        state.config.prefs = settings::read_prefs(*state.config.prefs_path);
    }
    // The preferences never turn back to light a dark theme asked for by VIVEDAD_THEME.
    if (state.config.prefs.dark_theme) state.config.dark_theme = true;

    state.view.zoom = 1.0f;
    state.view.fit_mode = fit_mode_for(state.config.prefs.open_fit);

    if (folder) {
        state.config.recent_path = *folder / "recent.txt";
        state.config.recent = settings::read_recent(*state.config.recent_path);
    }
    if (state.doc.path()) add_recent(state, *state.doc.path());
    return created;
}

// Makes a received tab the active document.
pdf::Status AppState::install_handoff(HandoffRecord record) {
    std::optional<std::filesystem::path> path;
    if (record.path) path = handoff_path(*record.path);
    if (auto restored = doc.restore(std::move(record.pdf), std::move(path), record.modified, std::move(record.undo),
                                    std::move(record.redo));
        !restored) {
        return restored;
    }
    reset_view_state();
    const std::uint64_t count = doc.page_count();
    view.current_page = std::min<std::uint64_t>(record.page, count > 0 ? count - 1 : 0);
    view.zoom = record.zoom;
    view.fit_mode = record.fit_mode == 0 ? FitMode::None : record.fit_mode == 2 ? FitMode::Page : FitMode::Width;
    view.scroll_request = view.current_page;
    return {};
}

}  // namespace app
