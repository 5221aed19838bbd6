#pragma once
// The system's modal dialogs: choosing files or a folder, and a yes/no confirmation. Every call
// blocks until the user closes the dialog (the caller's frame waits). The texts are the caller's.
//
// `NativeDialogs` is an interface so that the application can be driven without a person: tests
// put a scripted implementation in its place.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace platform {

// One named entry of a dialog's file-type list, e.g. "Documents PDF" with {"pdf"}.
struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot; matched in any letter case
};

enum class FileDialogKind : std::uint8_t { OpenOne, OpenMany, Save, Folder };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::OpenOne;
    std::string title;
    std::vector<FileFilter> filters;
    std::string proposed_name;  // Save only; empty for none
};

struct ConfirmRequest {
    std::string title;
    std::string message;
    std::string accept_label;
    std::string cancel_label;
};

class NativeDialogs {
public:
    virtual ~NativeDialogs() = default;

    // The chosen paths (one, except for OpenMany), or an empty list when the user cancelled.
    // ToolkitUnavailable or ToolkitRefused when no dialog could be shown. A save dialog asks
    // itself before the user picks an existing file.
    virtual std::expected<std::vector<std::filesystem::path>, Failure> choose(
        const FileDialogRequest& request) = 0;

    // True when the user accepted; the error as above.
    virtual std::expected<bool, Failure> confirm(const ConfirmRequest& request) = 0;
};

// The GTK 3 dialogs (GtkFileChooserNative and a message dialog). GTK is initialised on the first
// call and only then; when it cannot be (no display), every call fails with the reason. Main
// thread only.
std::unique_ptr<NativeDialogs> gtk_dialogs();

}  // namespace platform
