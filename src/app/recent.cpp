// The recent-files list and the preferences file, written at the moment they change.
#include "app/app_state.h"

#include "pdf/app_error.h"

namespace app {

void add_recent(AppState& state, const std::filesystem::path& path) {
    settings::push_recent(state.config.recent, path);
    if (!state.config.recent_path) return;
    if (auto written = settings::write_recent(*state.config.recent_path, state.config.recent); !written) {
        state.set_status_string("Fichiers récents non mémorisés sur disque : " +
                                pdf::describe_file_system_error(written.error()));
    }
}

// Rewrites prefs.txt when the configuration folder is known; a failure goes to the status line
// and gives false.
bool AppState::save_prefs() {
    if (!config.prefs_path) return true;
    if (auto written = settings::write_prefs(config.prefs, *config.prefs_path); !written) {
        set_status_string("Préférences non enregistrées sur disque : " +
                          pdf::describe_file_system_error(written.error()));
        return false;
    }
    return true;
}

}  // namespace app
