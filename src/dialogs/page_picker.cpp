// The page picker's rules, apart from its drawing: the range text is read again at the start of
// every frame, so a click's new text yields exactly the clicked selection on the next frame and a
// typed text yields its pages as soon as it reads.
#include "dialogs/page_picker.h"

#include <algorithm>

#include "view/text_values.h"
#include "organise/page_ranges.h"
#include "view/view_utilities.h"

namespace app {

pdf::Result<std::vector<std::size_t>> read_page_text(std::string_view text, std::size_t page_count,
                                                     const PageTextReader& reader) {
    // The page-range reader takes a blank text for every page; in the picker it means none.
    if (trim(text).empty()) return std::vector<std::size_t>{};
    auto pages = reader(text, page_count);
    if (!pages) return pages;
    std::sort(pages->begin(), pages->end());
    pages->erase(std::unique(pages->begin(), pages->end()), pages->end());
    return pages;
}

PickerOutcome run_page_picker(std::size_t page_count, std::string_view title, std::string_view confirm_label,
                              PagePickerState& picker, const PageTextReader& reader, const PickerWindow& window) {
    const auto reading = read_page_text(picker.range_text, page_count, reader);
    // An unreadable text keeps the last pages that were read.
    if (reading) picker.selection = *reading;

    const PickerReport report = window(PickerView{title, confirm_label, page_count, reading}, picker);

    if (report.click) {
        const std::vector<std::uint64_t> selected(picker.selection.begin(), picker.selection.end());
        const auto toggled = toggle_page_selection(selected, picker.anchor, report.click->page, report.click->shift);
        picker.selection.assign(toggled.begin(), toggled.end());
        picker.anchor = report.click->page;
        picker.range_text = pdf::format_page_ranges(picker.selection);
    }
    if (report.confirm && reading && !reading->empty()) return {PickerOutcome::Kind::Confirmed, *reading};
    if (report.cancel) return {PickerOutcome::Kind::Closed, {}};
    return {};
}

}  // namespace app
