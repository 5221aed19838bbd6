#include "view/settings.h"

#include <algorithm>
#include <optional>

#include "view/text_values.h"
#include "pdf/file_io.h"
#include "platform/utf8.h"

namespace settings {

namespace {

// The file's text when it can be read and is valid UTF-8.
std::optional<std::string> read_text(const std::filesystem::path& path) {
    auto content = pdf::read_whole_file(path);
    if (!content) return std::nullopt;
    std::string text(pdf::as_chars(*content));
    if (!platform::is_valid_utf8(text)) return std::nullopt;
    return text;
}

// Replaces the whole file, creating its folder first. The text goes to a temporary file beside it,
// flushed to disk when synced, then renamed over the file: a crash or a full disk leaves the former
// file whole.
WriteResult write_text(const std::filesystem::path& path, std::string_view text,
                       pdf::Durability durability = pdf::Durability::Synced) {
    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) return std::unexpected(error);
    }
    // A fresh temporary name each time: two instances may write at once.
    if (auto replaced = pdf::replace_file_contents(path, pdf::to_bytes(text), durability); !replaced) {
        return std::unexpected(replaced.error().code);
    }
    return {};
}

// Calls `line` for each line of `text` (carriage return before a line feed dropped).
template <typename Visit>
void for_each_line(std::string_view text, Visit line) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view current = text.substr(0, end);
        if (end != std::string_view::npos && current.ends_with('\r')) current.remove_suffix(1);
        line(current);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

template <typename Apply>
void for_each_pair(std::string_view text, Apply apply) {
    for_each_line(text, [&](std::string_view line) {
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return;
        apply(app::trim(line.substr(0, equals)), app::trim(line.substr(equals + 1)));
    });
}

bool parse_bool(std::string_view value) { return value == "true"; }
const char* format_bool(bool value) { return value ? "true" : "false"; }

const char* left_tab_name(app::LeftPanelTab tab) {
    switch (tab) {
        case app::LeftPanelTab::Pages: return "pages";
        case app::LeftPanelTab::Outline: return "outline";
        case app::LeftPanelTab::Comments: return "comments";
    }
    return "pages";
}

const char* open_fit_name(app::OpenFit fit) {
    switch (fit) {
        case app::OpenFit::Width: return "width";
        case app::OpenFit::Page: return "page";
        case app::OpenFit::Actual: return "actual";
    }
    return "width";
}

}  // namespace

app::PanelLayout parse_panels(std::string_view text) {
    app::PanelLayout layout;
    for_each_pair(text, [&](std::string_view key, std::string_view value) {
        if (key == "left") {
            layout.left = parse_bool(value);
        } else if (key == "right") {
            layout.right = parse_bool(value);
        } else if (key == "left_tab") {
            if (value == "pages") layout.left_tab = app::LeftPanelTab::Pages;
            if (value == "outline") layout.left_tab = app::LeftPanelTab::Outline;
            if (value == "comments") layout.left_tab = app::LeftPanelTab::Comments;
        }
    });
    return layout;
}

app::PanelLayout read_panels(const std::filesystem::path& path) {
    auto text = read_text(path);
    return text ? parse_panels(*text) : app::PanelLayout{};
}

std::string format_panels(const app::PanelLayout& layout) {
    std::string text;
    text += "left=";
    text += format_bool(layout.left);
    text += "\nright=";
    text += format_bool(layout.right);
    text += "\nleft_tab=";
    text += left_tab_name(layout.left_tab);
    text += "\n";
    return text;
}

WriteResult write_panels(const app::PanelLayout& layout, const std::filesystem::path& path) {
    return write_text(path, format_panels(layout));
}

app::Preferences parse_prefs(std::string_view text) {
    app::Preferences prefs;
    for_each_pair(text, [&](std::string_view key, std::string_view value) {
        if (key == "author") {
            prefs.author = std::string(value);
        } else if (key == "fill_author") {
            prefs.fill_author = parse_bool(value);
        } else if (key == "dark_theme") {
            prefs.dark_theme = parse_bool(value);
        } else if (key == "capture_percent") {
            if (auto number = app::parse_unsigned<std::uint32_t>(value)) prefs.capture_percent = std::clamp<std::uint32_t>(*number, 25, 800);
        } else if (key == "open_fit") {
            if (value == "width") prefs.open_fit = app::OpenFit::Width;
            if (value == "page") prefs.open_fit = app::OpenFit::Page;
            if (value == "actual") prefs.open_fit = app::OpenFit::Actual;
        }
    });
    return prefs;
}

app::Preferences read_prefs(const std::filesystem::path& path) {
    auto text = read_text(path);
    return text ? parse_prefs(*text) : app::Preferences{};
}

std::string format_prefs(const app::Preferences& prefs) {
    std::string author = prefs.author;
    for (char& c : author) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    std::string text;
    text += "author=";
    text += app::trim(author);
    text += "\nfill_author=";
    text += format_bool(prefs.fill_author);
    text += "\ncapture_percent=";
    text += std::to_string(prefs.capture_percent);
    text += "\nopen_fit=";
    text += open_fit_name(prefs.open_fit);
    text += "\ndark_theme=";
    text += format_bool(prefs.dark_theme);
    text += "\n";
    return text;
}

WriteResult write_prefs(const app::Preferences& prefs, const std::filesystem::path& path) {
    return write_text(path, format_prefs(prefs));
}

std::vector<std::filesystem::path> read_recent(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> recent;
    auto text = read_text(path);
    if (!text) return recent;
    for_each_line(*text, [&](std::string_view line) {
        if (recent.size() >= app::kRecentLimit || app::trim(line).empty()) return;
        const std::filesystem::path entry(line);
        std::error_code error;
        const auto status = std::filesystem::status(entry, error);
        if (!error && std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
            recent.push_back(entry);
        }
    });
    return recent;
}

std::string format_recent(const std::vector<std::filesystem::path>& recent) {
    std::string text;
    for (const auto& entry : recent) {
        if (!platform::is_valid_utf8(entry.native())) continue;
        text += entry.native();
        text += "\n";
    }
    return text;
}

WriteResult write_recent(const std::filesystem::path& path, const std::vector<std::filesystem::path>& recent) {
    // Rewritten each time a file is opened, before its first page is drawn, where a flush to disk
    // costs up to a tenth of a second on a busy disk. A power cut can at worst lose the last
    // entries: the list is a convenience that the next opening rebuilds, and a reader never sees a
    // half-written file, since the rename stays.
    return write_text(path, format_recent(recent), pdf::Durability::Unsynced);
}

void push_recent(std::vector<std::filesystem::path>& recent, const std::filesystem::path& path) {
    const std::filesystem::path entry = pdf::canonical_or_same(path);
    std::erase_if(recent, [&](const std::filesystem::path& other) { return other == entry; });
    recent.insert(recent.begin(), entry);
    if (recent.size() > app::kRecentLimit) recent.resize(app::kRecentLimit);
}

}  // namespace settings
