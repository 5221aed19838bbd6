#pragma once
// The page picker: a window in which the user chooses pages of the active document by typing a
// range text or by clicking thumbnails, the two kept in step. The page-extraction dialog and the
// print dialog's page chooser run it over the active document.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/thumbnail_grid.h"
#include "pdf/app_error.h"

namespace app {

// The picker's memory from frame to frame, owned by its caller.
struct PagePickerState {
    std::string range_text;                // 1-based pages and ranges, as typed or as clicks wrote it
    std::vector<std::size_t> selection;    // 0-based, ascending, distinct
    float thumbnail_width = 120;           // points, 48 to 220
    std::optional<std::uint64_t> anchor;   // the page clicked last
};

// Reads a range text for a document of `page_count` pages: the 0-based pages it names, or the
// message telling why it cannot be read.
using PageTextReader = std::function<pdf::Result<std::vector<std::size_t>>(std::string_view, std::size_t)>;

// What the picker's window reports for one frame.
struct PickerReport {
    bool confirm = false;  // the confirm button, or Enter in the range field
    bool cancel = false;   // "Annuler" or the window's close button
    std::optional<PageClick> click;
};

// What one frame of the picker gives its caller.
struct PickerOutcome {
    enum class Kind : std::uint8_t { StillOpen, Confirmed, Closed };
    Kind kind = Kind::StillOpen;
    std::vector<std::size_t> pages;  // Confirmed only: ascending, distinct, never empty
};

// What the window shows in one frame besides the state it edits.
struct PickerView {
    std::string_view title;
    std::string_view confirm_label;
    std::size_t page_count = 0;
    const pdf::Result<std::vector<std::size_t>>& reading;  // the range text as read this frame
};

// Draws the picker's window for one frame, may edit the range text and the thumbnail size, and
// reports what the user did. The program passes `page_picker_window` (dialogs/page_picker_window.h)
// bound to the document's thumbnails; tests pass a scripted window.
using PickerWindow = std::function<PickerReport(const PickerView&, PagePickerState&)>;

// The first step of every picker frame: the pages the range text names. A blank text names no
// page; a list comes back sorted and without repeats; an unreadable text gives the reader's error.
pdf::Result<std::vector<std::size_t>> read_page_text(std::string_view text, std::size_t page_count,
                                                     const PageTextReader& reader);

// One frame of a page picker over a document of `page_count` pages: reads the range text with
// `reader`, shows `window` (titled `title`, confirm button `confirm_label`), applies a thumbnail
// click (Shift extends from the anchor) and rewrites the text from the new selection. Confirmed
// only with a readable, non-empty text.
PickerOutcome run_page_picker(std::size_t page_count, std::string_view title, std::string_view confirm_label,
                              PagePickerState& picker, const PageTextReader& reader, const PickerWindow& window);

}  // namespace app
