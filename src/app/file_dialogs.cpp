// Asking the user for files and folders through the system's dialogs. A dialog that cannot be shown
// ends the command as a cancelled one does (nothing is returned); the reason goes to standard error
// for the developer.
#include "app/app_state.h"

#include <cstdio>

#include <fmt/format.h>

#include "pdf/platform_messages.h"
#include "platform/utf8.h"

namespace app {

namespace {

std::vector<std::filesystem::path> choose(platform::NativeDialogs& dialogs,
                                          const platform::FileDialogRequest& request) {
    auto chosen = dialogs.choose(request);
    if (!chosen) {
        fmt::print(stderr, "PDF-Zoxa: file dialog unavailable: {}\n", pdf::describe_platform_failure(chosen.error()));
        return {};
    }
    return std::move(*chosen);
}

std::optional<std::filesystem::path> first(std::vector<std::filesystem::path> paths) {
    if (paths.empty()) return std::nullopt;
    return std::move(paths.front());
}

bool path_exists(const std::filesystem::path& path) {
    std::error_code error;
    // A dangling link is replaced by the write all the same: it counts as existing.
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

}  // namespace

std::optional<std::filesystem::path> AppState::ask_open_file(std::string title,
                                                             std::vector<platform::FileFilter> filters) {
    return first(
        choose(*desktop.dialogs, {platform::FileDialogKind::OpenOne, std::move(title), std::move(filters), {}}));
}

std::vector<std::filesystem::path> AppState::ask_open_files(std::string title,
                                                            std::vector<platform::FileFilter> filters) {
    return choose(*desktop.dialogs, {platform::FileDialogKind::OpenMany, std::move(title), std::move(filters), {}});
}

std::optional<std::filesystem::path> AppState::ask_save_file(std::string title,
                                                             std::vector<platform::FileFilter> filters,
                                                             std::string proposed_name) {
    return first(choose(*desktop.dialogs, {platform::FileDialogKind::Save, std::move(title), std::move(filters),
                                          std::move(proposed_name)}));
}

std::optional<std::filesystem::path> AppState::ask_folder(std::string title) {
    return first(choose(*desktop.dialogs, {platform::FileDialogKind::Folder, std::move(title), {}, {}}));
}

// A save whose chosen name gets `extension` when it has none; when that names an existing
// file, which the dialog could not warn about, the user is asked before it is replaced.
std::optional<std::filesystem::path> AppState::ask_save_file_with_extension(std::string title,
                                                                            std::vector<platform::FileFilter> filters,
                                                                            std::string proposed_name,
                                                                            std::string_view extension) {
    auto chosen = ask_save_file(std::move(title), std::move(filters), std::move(proposed_name));
    // A name with an extension (also "notes.", or one of another type) is used as chosen; a name
    // without one ("notes", ".notes", "..") gets the extension.
    if (!chosen || chosen->has_extension()) return chosen;
    std::filesystem::path extended = *chosen;
    extended.replace_extension(extension);
    // The dialog asked about the name the user typed, not about this one.
    if (!path_exists(extended)) return extended;
    const std::string name = platform::to_utf8_lossy(extended.filename().native());
    auto replace = desktop.dialogs->confirm({
        "Fichier existant",
        fmt::format("Le fichier « {} » existe déjà. Voulez-vous le remplacer ?", name),
        "Remplacer",
        "Annuler",
    });
    if (!replace) {
        fmt::print(stderr, "PDF-Zoxa: confirmation dialog unavailable: {}\n",
                   pdf::describe_platform_failure(replace.error()));
        return std::nullopt;
    }
    if (!*replace) return std::nullopt;
    return extended;
}

}  // namespace app
