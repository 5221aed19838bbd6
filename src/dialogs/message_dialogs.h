#pragma once
// The dialogs that carry no form: the error message, the about box and the two confirmations shown
// before unsaved changes would be lost. Each body draws inside the dialog's window and clears
// `keep` to close its dialog.

#include <string>
#include <string_view>

namespace app {

enum class QuitChoice { None, SaveAndQuit, QuitWithoutSaving };
enum class CloseTabChoice { None, Save, DoNotSave };
enum class SaveElsewhereChoice { None, SaveAs, Replace };

// Inside one toolkit window, from top to bottom.
void dialog_error(const std::string& message, bool& keep);
void dialog_about(bool& keep);
// The "Raccourcis" table of every shortcut of the window, then "Fermer".
void dialog_shortcuts(bool& keep);

// The button row of the quit confirmation: "Enregistrer et quitter", "Quitter sans enregistrer",
// "Annuler" (which clears `keep`); returns the choice made in this frame.
QuitChoice quit_confirm_buttons(bool& keep);
// The whole quit confirmation; the choice is applied by the dispatcher after the window.
QuitChoice dialog_quit_confirm(bool& keep);

// The question asked before a save that would invalidate a document's signatures, with
// "Enregistrer quand même" (returns true) and "Annuler" (clears `keep`).
bool dialog_signed_save_confirm(bool& keep);

// The question asked before a save would replace a file that must not simply be replaced:
// `message`, then "Enregistrer sous…", "Remplacer quand même" (only when `can_replace`) and
// "Annuler" (clears `keep`).
SaveElsewhereChoice dialog_save_elsewhere(std::string_view message, bool can_replace, bool& keep);

// The button row of the close-tab confirmation: "Enregistrer", "Ne pas enregistrer", "Annuler".
CloseTabChoice close_tab_confirm_buttons(bool& keep);
// The whole close-tab confirmation; the choice is applied by the dispatcher after the window.
// `name`: the tab's document as the tab strip names it.
CloseTabChoice dialog_close_tab_confirm(std::string_view name, bool& keep);

}  // namespace app
