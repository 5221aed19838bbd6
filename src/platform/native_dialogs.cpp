/*
 * Shows modal GTK 3 dialogs and turns their responses into plain results. Both calls follow one
 * path: start GTK, build the dialog, run it until the user answers, read the answer, destroy the
 * dialog, then let GTK handle its pending events. A failed start or creation comes back as a
 * Failure, while a cancelled dialog is a normal result: an empty list or false. No dialog outlives
 * its call, and the class itself holds no state.
 */
#include "platform/native_dialogs.h"

#include <gtk/gtk.h>

#include <cctype>
#include <optional>

#include "platform/gtk_session.h"

namespace platform {

namespace {

// Drops the one reference that gtk_file_chooser_native_new hands to its caller. The unique_ptr
// skips this for null, so a failed creation needs no special case.
struct ObjectUnref {
    void operator()(gpointer object) const noexcept { g_object_unref(object); }
};
using NativeChooser = std::unique_ptr<GtkFileChooserNative, ObjectUnref>;

// "pdf" → "*.[pP][dD][fF]": GTK 3 patterns are case-sensitive, file names on disk are not.
std::string any_case_pattern(const std::string& extension) {
    std::string pattern = "*.";
    // The unsigned type matters: isalpha, tolower and toupper are undefined for negative values
    // other than EOF, which bytes above 127 would give as a signed char.
    for (unsigned char c : extension) {
        if (std::isalpha(c)) {
            pattern += '[';
            pattern += static_cast<char>(std::tolower(c));
            pattern += static_cast<char>(std::toupper(c));
            pattern += ']';
        } else if (c == '*' || c == '?' || c == '[' || c == ']') {
            // Inside brackets a wildcard stands for itself, so "a*" becomes "*.[aA][*]" and
            // matches only a literal star.
            pattern += '[';
            pattern += static_cast<char>(c);
            pattern += ']';
        } else {
            pattern += static_cast<char>(c);
        }
    }
    return pattern;
}

GtkFileChooserAction action_for(FileDialogKind kind) {
    switch (kind) {
        case FileDialogKind::OpenOne:
        case FileDialogKind::OpenMany: return GTK_FILE_CHOOSER_ACTION_OPEN;
        case FileDialogKind::Save: return GTK_FILE_CHOOSER_ACTION_SAVE;
        case FileDialogKind::Folder: return GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    }
    return GTK_FILE_CHOOSER_ACTION_OPEN;
}

// The list and every string in it belong to the caller of gtk_file_chooser_get_filenames, so each
// name is freed once copied and the list's nodes last.
std::vector<std::filesystem::path> chosen_files(GtkFileChooser* chooser) {
    std::vector<std::filesystem::path> paths;
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    for (GSList* item = names; item != nullptr; item = item->next) {
        auto* name = static_cast<gchar*>(item->data);
        // File names come in the file system's own bytes, which is what a path holds here.
        if (name != nullptr) paths.emplace_back(name);
        g_free(name);
    }
    g_slist_free(names);
    return paths;
}

class GtkDialogs final : public NativeDialogs {
public:
    std::expected<std::vector<std::filesystem::path>, Failure> choose(const FileDialogRequest& request) override {
        if (const auto& started = start_gtk(); !started) return std::unexpected(started.error());
        NativeChooser native(
            gtk_file_chooser_native_new(request.title.c_str(), nullptr, action_for(request.kind), nullptr, nullptr));
        if (!native) return std::unexpected(Failure{Fault::ToolkitRefused, "GTK refused to create the file chooser"});
        // A borrowed view of the same object, valid only until native is reset.
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(native.get());

        if (request.kind != FileDialogKind::Folder) {
            for (const FileFilter& filter : request.filters) {
                GtkFileFilter* gtk_filter = gtk_file_filter_new();  // floating: the chooser takes it
                gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
                for (const std::string& extension : filter.extensions) {
                    gtk_file_filter_add_pattern(gtk_filter, any_case_pattern(extension).c_str());
                }
                gtk_file_chooser_add_filter(chooser, gtk_filter);
            }
        }
        if (request.kind == FileDialogKind::OpenMany) gtk_file_chooser_set_select_multiple(chooser, TRUE);
        if (request.kind == FileDialogKind::Save) {
            gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
            if (!request.proposed_name.empty()) {
                gtk_file_chooser_set_current_name(chooser, request.proposed_name.c_str());
            }
        }

        const gint response = gtk_native_dialog_run(GTK_NATIVE_DIALOG(native.get()));
        std::vector<std::filesystem::path> paths;
        // The names must be read while the chooser still exists. Any other response, such as
        // closing the window, leaves the list empty.
        if (response == GTK_RESPONSE_ACCEPT) paths = chosen_files(chooser);
        native.reset();
        pump_gtk_events();
        // Holds the interface's promise of at most one path for the single-choice kinds.
        if (request.kind != FileDialogKind::OpenMany && paths.size() > 1) paths.resize(1);
        return paths;
    }

    std::expected<bool, Failure> confirm(const ConfirmRequest& request) override {
        if (const auto& started = start_gtk(); !started) return std::unexpected(started.error());
        // The message goes in as an argument to "%s", so a percent sign in it, as in "50% done",
        // is not read as a format directive.
        GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                                   "%s", request.message.c_str());
        if (dialog == nullptr) return std::unexpected(Failure{Fault::ToolkitRefused, "GTK refused to create the message dialog"});
        gtk_window_set_title(GTK_WINDOW(dialog), request.title.c_str());
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
        gtk_dialog_add_buttons(GTK_DIALOG(dialog), request.cancel_label.c_str(), GTK_RESPONSE_CANCEL,
                               request.accept_label.c_str(), GTK_RESPONSE_ACCEPT, nullptr);
        // Enter keeps the existing file: replacing it must be chosen on purpose.
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
        // GTK holds its own reference to a top-level window, so the dialog is destroyed explicitly
        // rather than unreferenced.
        gtk_widget_destroy(dialog);
        pump_gtk_events();
        // Escape or the window's close button gives a different response, so both count as a
        // refusal.
        return response == GTK_RESPONSE_ACCEPT;
    }
};

}  // namespace

std::unique_ptr<NativeDialogs> gtk_dialogs() { return std::make_unique<GtkDialogs>(); }

}  // namespace platform
