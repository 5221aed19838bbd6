#pragma once
// The left side panel, "Navigation": its three tab labels and the Signets and Commentaires views
// (the Pages view is the pages panel's).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "view/theme.h"

namespace app {

// A request for the bookmark dialog: the parent bookmark (none for a top-level one).
struct BookmarkRequest {
    std::optional<BookmarkParent> parent;
};

void left_panel(AppState& state, Frame& frame, const PanelPalette& palette);

// "Pages", "Signets", "Commentaires"; a click makes that tab current.
void left_panel_tabs(LeftPanelTab& tab, const PanelPalette& palette);

// The rows of the outline. A click on a row sets `clicked` to its index; a row's context menu
// sets `bookmark`.
void outline_list(const std::vector<pdf::OutlineEntry>& entries, std::uint64_t current_page,
                  std::optional<std::size_t>& clicked, std::optional<BookmarkRequest>& bookmark);

// Where a click on a bookmark leads: its page, or the status line saying why it goes nowhere.
void follow_bookmark(AppState& state, const pdf::OutlineEntry& entry);

// The context menu of an outline row (opened by the caller): "Ajouter un sous-signet…".
void bookmark_context_menu(const pdf::OutlineEntry& entry, std::optional<BookmarkRequest>& request);

// The rows of the comment list; a click sets `clicked` to the row's index.
void comment_list(const std::vector<CommentRow>& rows, std::uint64_t current_page,
                  const std::optional<AnnotationRef>& selected, std::optional<std::size_t>& clicked);

// A full-width selectable row showing `text` as it is (no "##" or format interpretation); its
// identity comes from the caller's ID stack. True when clicked.
bool text_row(std::string_view text, bool selected);

// Opens the bookmark dialog for `request` on the current page.
void open_bookmark_dialog(AppState& state, const BookmarkRequest& request);

}  // namespace app
