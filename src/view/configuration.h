#pragma once
// The settings in effect and where they are kept: the preferences, the theme in use, the recent
// files, and the files of the configuration folder (view/settings.h reads and writes them; the
// saved signature and the print grid have readers of their own). The files are read at start-up
// and rewritten after every change; a path is none when the configuration folder is unknown, and
// nothing is written then.

#include <filesystem>
#include <optional>
#include <vector>

#include "view/settings.h"

namespace app {

struct Configuration {
    Preferences prefs;
    bool dark_theme = false;                    // the theme in use (VIVEDAD_THEME can ask for it too)
    std::vector<std::filesystem::path> recent;  // newest first, at most 10
    std::optional<std::filesystem::path> prefs_path;
    std::optional<std::filesystem::path> recent_path;
    std::optional<std::filesystem::path> panels_path;
    std::optional<std::filesystem::path> print_grid_path;
    std::optional<std::filesystem::path> signature_path;
};

}  // namespace app
