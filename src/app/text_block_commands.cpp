// The page menu's command on a selected text block: its text to the clipboard.
#include "app/app_state.h"

#include "platform/window_requests.h"

namespace app {

// "Copier le texte du bloc": the selected text block's text to the clipboard.
void AppState::copy_text_block(Frame& frame) {
    if (!work.selected_text_block) return;
    std::string text;
    for (const pdf::StyledSpan& span : work.selected_text_block->spans) text += span.text;
    frame.window.clipboard_text = std::move(text);
    set_status("Texte du bloc copié.");
}

}  // namespace app
