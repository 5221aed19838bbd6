#pragma once
// The left side panel, "Navigation": its three tab labels and the Signets and Commentaires views
// (the Pages view is the pages panel's).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pdf/document.h"
#include "view/selection.h"
#include "view/settings.h"
#include "view/side_panel_rows.h"
#include "view/theme.h"

namespace app {

// The bookmark a new one goes under: its index path in the outline tree and its title.
struct BookmarkUnder {
    std::vector<std::size_t> index_path;
    std::string title;
};

// A request for the bookmark dialog: the parent bookmark (none for a top-level one).
struct BookmarkRequest {
    std::optional<BookmarkUnder> parent;
};

// "Pages", "Signets", "Commentaires" with `current` marked; the tab clicked, if any.
std::optional<LeftPanelTab> left_panel_tabs(LeftPanelTab current, const PanelPalette& palette);

// What the Signets view reported: a bookmark to add, the row clicked.
struct OutlineOutcome {
    std::optional<BookmarkRequest> bookmark;
    std::optional<std::size_t> clicked;
};

// The Signets view: "Ajouter un signet (page courante)" and the outline's rows.
OutlineOutcome outline_view(const std::vector<pdf::OutlineEntry>& entries, std::uint64_t current_page);

// The Commentaires view: the comment rows; the row clicked, if any.
std::optional<std::size_t> comments_view(const std::vector<CommentRow>& rows, std::uint64_t current_page,
                                         const std::optional<AnnotationRef>& selected);

// The rows of the outline. A click on a row sets `clicked` to its index; a row's context menu
// sets `bookmark`.
void outline_list(const std::vector<pdf::OutlineEntry>& entries, std::uint64_t current_page,
                  std::optional<std::size_t>& clicked, std::optional<BookmarkRequest>& bookmark);

// The context menu of an outline row (opened by the caller): "Ajouter un sous-signet…".
void bookmark_context_menu(const pdf::OutlineEntry& entry, std::optional<BookmarkRequest>& request);

// The rows of the comment list; a click sets `clicked` to the row's index.
void comment_list(const std::vector<CommentRow>& rows, std::uint64_t current_page,
                  const std::optional<AnnotationRef>& selected, std::optional<std::size_t>& clicked);

// A full-width selectable row showing `text` as it is (no "##" or format interpretation); its
// identity comes from the caller's ID stack. True when clicked.
bool text_row(std::string_view text, bool selected);

}  // namespace app
