/*
 * Draws the panel's tab labels and its bookmark and comment lists, and reports clicks for the
 * caller to act on. outline_view() and comments_view() wrap the lists in scrolling child windows,
 * and both lists draw their rows through text_row(). Results are optionals that stay empty in a
 * frame without a click.
 */
#include "controls/left_panel.h"

#include <imgui.h>

#include "controls/im_colour.h"
#include "controls/side_panels.h"
#include "view/style.h"

namespace app {

namespace {

// Positions in the panel palette, which have to follow any change in its order.
constexpr std::size_t kMutedText = 5;
constexpr std::size_t kAccent = 6;
constexpr std::size_t kTabHover = 9;
constexpr float kTabGap = 14.0f;

}  // namespace

bool text_row(std::string_view text, bool selected) {
    // Taken before the Selectable moves the cursor, so the text can be painted over the row it
    // belongs to.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::Selectable("##row", selected, ImGuiSelectableFlags_None,
                                           ImVec2(0, ImGui::GetTextLineHeight()));
    // The end pointer is passed because a string_view need not end in a null character.
    ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), text.data(),
                                        text.data() + text.size());
    return clicked;
}

std::optional<LeftPanelTab> left_panel_tabs(LeftPanelTab tab, const PanelPalette& palette) {
    std::optional<LeftPanelTab> chosen;
    struct Label {
        const char* text;
        LeftPanelTab tab;
    };
    constexpr Label kLabels[] = {{"Pages", LeftPanelTab::Pages},
                                 {"Signets", LeftPanelTab::Outline},
                                 {"Commentaires", LeftPanelTab::Comments}};
    ImDrawList* draw = ImGui::GetWindowDrawList();
    bool first = true;
    for (const Label& label : kLabels) {
        if (!first) ImGui::SameLine(0, kTabGap);
        first = false;
        const bool current = label.tab == tab;
        const ImVec2 size = ImGui::CalcTextSize(label.text);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // The label doubles as the button's ID, and only the text's own area takes clicks,
        // although the hover background reaches 4 units further sideways and 2 vertically.
        const bool clicked = ImGui::InvisibleButton(label.text, size);
        const bool hovered = ImGui::IsItemHovered();
        const ImVec2 end(at.x + size.x, at.y + size.y);
        if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        // Drawn before the text, because the draw list paints in call order and the fill would
        // otherwise cover the label.
        if (hovered && !current) {
            draw->AddRectFilled(ImVec2(at.x - 4, at.y - 2), ImVec2(end.x + 4, end.y + 2), im_colour(palette[kTabHover]),
                                4.0f);
        }
        draw->AddText(at, im_colour(palette[current ? kAccent : kMutedText]), label.text);
        if (current) {
            draw->AddLine(ImVec2(at.x, end.y + 2), ImVec2(end.x, end.y + 2), im_colour(palette[kAccent]), 2.0f);
        }
        // A click on the current tab is reported too.
        if (clicked) chosen = label.tab;
    }
    return chosen;
}

void outline_list(const std::vector<pdf::OutlineEntry>& entries, std::uint64_t current_page,
                  std::optional<std::size_t>& clicked, std::optional<BookmarkRequest>& bookmark) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const pdf::OutlineEntry& entry = entries[i];
        // Every row uses the label "##row", so the index on the ID stack is what tells rows and
        // their popups apart.
        ImGui::PushID(static_cast<int>(i));
        // An entry without a target page is never marked, while several entries pointing at the
        // current page are all marked.
        const bool here = entry.target_page && std::uint64_t(*entry.target_page) == current_page;
        if (text_row(outline_row_text(entry), here)) clicked = i;
        // The popup attaches to the last item submitted, so this has to follow text_row()
        // directly.
        if (ImGui::BeginPopupContextItem("bookmark-menu")) {
            bookmark_context_menu(entry, bookmark);
            ImGui::EndPopup();
        }
        ImGui::PopID();
    }
}

void bookmark_context_menu(const pdf::OutlineEntry& entry, std::optional<BookmarkRequest>& request) {
    if (ImGui::MenuItem("Ajouter un sous-signet…")) {
        // Path and title are copied into the request, which therefore stays valid after the
        // entries change.
        request = BookmarkRequest{BookmarkUnder{entry.index_path, entry.title}};
        ImGui::CloseCurrentPopup();
    }
}

void comment_list(const std::vector<CommentRow>& rows, std::uint64_t current_page,
                  const std::optional<AnnotationRef>& selected, std::optional<std::size_t>& clicked) {
    // Only the rows in view are submitted. The clipper computes their positions from one row
    // height, so all rows must stay equally tall.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rows.size()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const CommentRow& row = rows[static_cast<std::size_t>(i)];
            // The annotation index counts only together with its page, and a selection on a page
            // other than the current one is not marked.
            const bool here = selected && row.page == current_page && selected->page == row.page &&
                              selected->index == row.record.index;
            ImGui::PushID(i);
            if (text_row(row.text, here)) clicked = static_cast<std::size_t>(i);
            ImGui::PopID();
        }
    }
}

OutlineOutcome outline_view(const std::vector<pdf::OutlineEntry>& entries, std::uint64_t current_page) {
    OutlineOutcome outcome;
    // A request without a parent asks for a top-level bookmark.
    if (ImGui::Button("Ajouter un signet (page courante)")) outcome.bookmark = BookmarkRequest{};
    hover_text("Clic droit sur un signet : ajouter un sous-signet");
    if (entries.empty()) ImGui::TextUnformatted("Aucun signet dans ce document.");
    if (ImGui::BeginChild("outline-scroll", ImVec2(0, 0))) {
        outline_list(entries, current_page, outcome.clicked, outcome.bookmark);
    }
    // EndChild is required even when BeginChild returned false, unlike EndPopup, which is called
    // only for an open popup.
    ImGui::EndChild();
    return outcome;
}

std::optional<std::size_t> comments_view(const std::vector<CommentRow>& rows, std::uint64_t current_page,
                                         const std::optional<AnnotationRef>& selected) {
    std::optional<std::size_t> clicked;
    if (ImGui::BeginChild("comments-scroll", ImVec2(0, 0))) {
        comment_list(rows, current_page, selected, clicked);
        if (rows.empty()) ImGui::TextUnformatted("Aucun commentaire dans ce document.");
    }
    ImGui::EndChild();
    return clicked;
}

}  // namespace app
