/*
 * Turns the grid preferences into a short text and back, and loads or stores that text at a given
 * path. Loading checks that the content is valid UTF-8 before parsing it, and falls back to the
 * default values when it can't be read or decoded. Saving writes the numbers as they are, so the
 * limits on the grid size are applied when the text is read back.
 */
#include "pdf/unicode_space.h"
#include "services/print_settings.h"

#include <algorithm>

#include <fmt/format.h>

#include "pdf/file_io.h"
#include "platform/utf8.h"

// print_grid.txt: five key=value lines, read and written whole.

namespace printing {

namespace {

const char* format_bool(bool value) { return value ? "true" : "false"; }

}  // namespace

// Starts from the defaults and overwrites what it recognises: unknown keys and lines without "="
// are passed over, and the last valid value of a repeated key wins. "cols=25" gives 10, "cols=0"
// gives 1, and "cols=abc" leaves the value unchanged.
PrintGridPrefs parse_grid_prefs(std::string_view text) {
    PrintGridPrefs prefs;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
            const std::string key(pdf::trim_unicode_space(line.substr(0, equals)));
            const std::string value(pdf::trim_unicode_space(line.substr(equals + 1)));
            if (key == "cols" || key == "rows") {
                if (const auto count = parse_decimal_count(value)) {
                    (key == "cols" ? prefs.cols : prefs.rows) = std::clamp<std::uint64_t>(*count, 1, kMaxGridCells);
                }
            } else if (key == "column_major") {
                // Any text but exactly "true" turns the flag off, "True" and "1" included.
                prefs.column_major = value == "true";
            } else if (key == "same_page") {
                prefs.same_page = value == "true";
            } else if (key == "auto_rotate") {
                prefs.auto_rotate = value == "true";
            }
        }
        // The last line may lack a newline. Without this exit, npos + 1 would wrap to 0 and the
        // same line would be parsed forever.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return prefs;
}

PrintGridPrefs load_grid_prefs(const std::filesystem::path& path) {
    auto content = pdf::read_whole_file(path);
    if (!content) return {};
    const std::string_view text = pdf::as_chars(*content);
    if (!platform::is_valid_utf8(text)) return {};
    return parse_grid_prefs(text);
}

std::expected<void, std::error_code> save_grid_prefs(const PrintGridPrefs& prefs, const std::filesystem::path& path) {
    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) return std::unexpected(error);
    }
    const std::string text = fmt::format("cols={}\nrows={}\ncolumn_major={}\nsame_page={}\nauto_rotate={}\n", prefs.cols,
                                         prefs.rows, format_bool(prefs.column_major), format_bool(prefs.same_page),
                                         format_bool(prefs.auto_rotate));
    if (auto replaced = pdf::replace_file_contents(path, pdf::to_bytes(text)); !replaced) {
        return std::unexpected(replaced.error().code);
    }
    return {};
}

}  // namespace printing
