#pragma once
// The modal dialog dispatcher: shows the one open dialog of the window, once per frame.

#include <type_traits>

#include "dialogs/dialog.h"

namespace app {

class AppState;
struct Frame;

// Takes the open dialog out of the state, shows it in its window with its body, applies what the
// user confirmed, then puts it back unless it was closed. A dialog opened meanwhile (an error
// raised by the dialog's own action) replaces it.
void show_dialog(AppState& state, Frame& frame);

// Whether the dispatcher has a body for dialogs of kind `Kind`. Menu entries and buttons that open
// a kind without one stay disabled, so the user never meets an empty dialog window. Add a kind
// here together with its body.
template <typename Kind>
constexpr bool has_dialog_body() {
    return std::is_same_v<Kind, Dialog::Error> || std::is_same_v<Kind, Dialog::About> ||
           std::is_same_v<Kind, Dialog::Shortcuts> || std::is_same_v<Kind, Dialog::QuitConfirm> ||
           std::is_same_v<Kind, Dialog::CloseTabConfirm> || std::is_same_v<Kind, Dialog::Note> ||
           std::is_same_v<Kind, Dialog::Link> || std::is_same_v<Kind, Dialog::Signature> ||
           std::is_same_v<Kind, Dialog::Stamp> ||
           std::is_same_v<Kind, Dialog::Formula> || std::is_same_v<Kind, Dialog::NewField> ||
           std::is_same_v<Kind, Dialog::FillField> || std::is_same_v<Kind, Dialog::Bookmark> ||
           std::is_same_v<Kind, Dialog::Print> || std::is_same_v<Kind, Dialog::Ocr> ||
           std::is_same_v<Kind, Dialog::ExtractImages> || std::is_same_v<Kind, Dialog::Compress> ||
           std::is_same_v<Kind, Dialog::Preferences> || std::is_same_v<Kind, Dialog::DocumentProperties> ||
           std::is_same_v<Kind, Dialog::Crop>;
}

}  // namespace app
