#pragma once
// The small settings files of the configuration folder: panels.txt (panel layout), prefs.txt
// (preferences) and recent.txt (recent files). Each is read whole once at start-up and rewritten
// whole after every change; a file that is missing, unreadable or not valid UTF-8 gives the defaults
// without a message. Writers return the system error; callers word it in the status line.
//
// Format of the key=value files: lines split at line feeds (a carriage return before one is
// dropped), each split at its first "=", key and value trimmed; unknown keys and lines without "="
// are ignored, a later line wins, booleans are true only for exactly "true".

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace app {

enum class LeftPanelTab : std::uint8_t { Pages, Outline, Comments };

// The side panels in use (panels.txt).
struct PanelLayout {
    bool left = true;
    bool right = false;
    LeftPanelTab left_tab = LeftPanelTab::Pages;
    bool operator==(const PanelLayout&) const = default;
};

// The fit mode given to a document opened or created in a tab.
enum class OpenFit : std::uint8_t { Width, Page, Actual };

// prefs.txt.
struct Preferences {
    std::string author;
    bool fill_author = true;
    std::uint32_t capture_percent = 100;  // 25 to 800
    OpenFit open_fit = OpenFit::Width;
    bool dark_theme = false;
    bool operator==(const Preferences&) const = default;
};

inline constexpr std::size_t kRecentLimit = 10;

}  // namespace app

namespace settings {

using WriteResult = std::expected<void, std::error_code>;

app::PanelLayout parse_panels(std::string_view text);
app::PanelLayout read_panels(const std::filesystem::path& path);
std::string format_panels(const app::PanelLayout& layout);
WriteResult write_panels(const app::PanelLayout& layout, const std::filesystem::path& path);

app::Preferences parse_prefs(std::string_view text);
app::Preferences read_prefs(const std::filesystem::path& path);
// The author is written on one line (carriage returns and line feeds become spaces) and trimmed.
std::string format_prefs(const app::Preferences& prefs);
WriteResult write_prefs(const app::Preferences& prefs, const std::filesystem::path& path);

// Keeps, in order, at most 10 lines that name an existing file that is not a folder (the line
// untrimmed, links followed); blank lines are skipped. Nothing is canonicalised or deduplicated.
std::vector<std::filesystem::path> read_recent(const std::filesystem::path& path);
// One line per entry whose path is valid UTF-8; entries that are not stay out of the file.
std::string format_recent(const std::vector<std::filesystem::path>& recent);
// Replaced atomically like the other files, but not flushed to disk (it is written on the way to
// a document's first page).
WriteResult write_recent(const std::filesystem::path& path, const std::vector<std::filesystem::path>& recent);

// Puts `path` (canonicalised when possible) at the head of the list, removes entries equal to it
// component by component, and keeps at most 10 entries.
void push_recent(std::vector<std::filesystem::path>& recent, const std::filesystem::path& path);

}  // namespace settings
