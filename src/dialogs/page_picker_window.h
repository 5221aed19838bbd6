#pragma once
// The page picker's window as the program draws it. `page_picker_window`, bound to the document's
// thumbnails, is the `PickerWindow` the program runs the picker with; the parts below it draw
// inside the window, top to bottom, and report into `report`.

#include <cstddef>
#include <string_view>

#include "view/theme.h"
#include "dialogs/page_picker.h"
#include "view/frame.h"
#include "pdf/document.h"
#include "view/page_view_state.h"

namespace app {

// What the picker's window draws its thumbnails from, and where it asks for more frames.
struct PickerThumbnails {
    const Document& doc;
    ThumbnailSlots& slots;  // the picker's own, one per page: filled within a per-frame budget
    bool dark = false;      // the theme in use is the dark one
    const platform::FrameInput& input;
    platform::WindowRequests& window;
};

// A resizable window titled `view.title`, 820 × 620 points at first, at least 420 × 320, centred
// on the screen, with a close button (reported as a cancel).
PickerReport page_picker_window(const PickerThumbnails& thumbnails, const PickerView& view, PagePickerState& picker);

// The hint, the controls, the count of chosen pages, the thumbnails and the buttons.
void page_picker_body(const PickerThumbnails& thumbnails, const PickerView& view, PagePickerState& picker,
                      const PanelPalette& palette, PickerReport& report);
// The range field (Enter confirms), "Toutes", "Aucune" and the thumbnail size slider.
void page_picker_controls(std::size_t page_count, PagePickerState& picker, bool dark, PickerReport& report);
// The confirm button (enabled only when the text reads as some pages) and "Annuler".
void page_picker_buttons(std::string_view confirm_label, bool can_confirm, PickerReport& report);

}  // namespace app
