// The page picker over the active document.
#include "app/app_state.h"

namespace app {

// One frame of a page picker over the active document (`run_page_picker`).
PickerOutcome AppState::page_picker(std::string_view title, std::string_view confirm_label, PagePickerState& picker,
                                    const PageTextReader& reader, const PickerWindow& window) {
    return run_page_picker(doc.page_count(), title, confirm_label, picker, reader, window);
}

}  // namespace app
