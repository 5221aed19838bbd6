#include "controls/left_panel.h"

#include <imgui.h>

#include <fmt/format.h>

#include "controls/im_colour.h"
#include "controls/pages_panel.h"
#include "controls/side_panels.h"
#include "view/style.h"

namespace app {

namespace {

constexpr std::size_t kMutedText = 5;
constexpr std::size_t kAccent = 6;
constexpr std::size_t kTabHover = 9;
constexpr float kTabGap = 14.0f;

void outline_view(AppState& state) {
    const std::vector<pdf::OutlineEntry>& entries = state.work.side_lists.outline(state.doc);
    std::optional<BookmarkRequest> bookmark;
    std::optional<std::size_t> clicked;
    if (ImGui::Button("Ajouter un signet (page courante)")) bookmark = BookmarkRequest{};
    hover_text("Clic droit sur un signet : ajouter un sous-signet");
    if (entries.empty()) ImGui::TextUnformatted("Aucun signet dans ce document.");
    if (ImGui::BeginChild("outline-scroll", ImVec2(0, 0))) {
        outline_list(entries, state.view.current_page, clicked, bookmark);
    }
    ImGui::EndChild();
    if (bookmark) open_bookmark_dialog(state, *bookmark);
    // A copy: following it may read the document again and rebuild the list.
    if (clicked) follow_bookmark(state, pdf::OutlineEntry(entries[*clicked]));
}

void comments_view(AppState& state) {
    const std::vector<CommentRow>& rows = state.work.side_lists.comments(state.doc);
    std::optional<std::size_t> clicked;
    if (ImGui::BeginChild("comments-scroll", ImVec2(0, 0))) {
        comment_list(rows, state.view.current_page, state.view.selected_annotation, clicked);
        if (rows.empty()) ImGui::TextUnformatted("Aucun commentaire dans ce document.");
    }
    ImGui::EndChild();
    if (!clicked) return;
    // A copy: selecting may read the document again and rebuild the list.
    const CommentRow row = rows[*clicked];
    state.view.current_page = row.page;
    state.view.scroll_request = row.page;
    state.view.repaint_frames = 12;
    state.select_annotation(row.page, row.record);
}

}  // namespace

bool text_row(std::string_view text, bool selected) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::Selectable("##row", selected, ImGuiSelectableFlags_None,
                                           ImVec2(0, ImGui::GetTextLineHeight()));
    ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), text.data(),
                                        text.data() + text.size());
    return clicked;
}

void left_panel_tabs(LeftPanelTab& tab, const PanelPalette& palette) {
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
        const bool clicked = ImGui::InvisibleButton(label.text, size);
        const bool hovered = ImGui::IsItemHovered();
        const ImVec2 end(at.x + size.x, at.y + size.y);
        if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        if (hovered && !current) {
            draw->AddRectFilled(ImVec2(at.x - 4, at.y - 2), ImVec2(end.x + 4, end.y + 2), im_colour(palette[kTabHover]),
                                4.0f);
        }
        draw->AddText(at, im_colour(palette[current ? kAccent : kMutedText]), label.text);
        if (current) {
            draw->AddLine(ImVec2(at.x, end.y + 2), ImVec2(end.x, end.y + 2), im_colour(palette[kAccent]), 2.0f);
        }
        if (clicked) tab = label.tab;
    }
}

void outline_list(const std::vector<pdf::OutlineEntry>& entries, std::uint64_t current_page,
                  std::optional<std::size_t>& clicked, std::optional<BookmarkRequest>& bookmark) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const pdf::OutlineEntry& entry = entries[i];
        ImGui::PushID(static_cast<int>(i));
        const bool here = entry.target_page && std::uint64_t(*entry.target_page) == current_page;
        if (text_row(outline_row_text(entry), here)) clicked = i;
        if (ImGui::BeginPopupContextItem("bookmark-menu")) {
            bookmark_context_menu(entry, bookmark);
            ImGui::EndPopup();
        }
        ImGui::PopID();
    }
}

void follow_bookmark(AppState& state, const pdf::OutlineEntry& entry) {
    if (entry.target_page) {
        state.go_to_page(static_cast<std::uint64_t>(*entry.target_page));
    } else if (entry.leads_elsewhere) {
        state.set_status("Destination de signet non prise en charge dans cette version.");
    } else {
        // Its page was deleted (the bookmark lost its destination with it) or was never there.
        state.set_status("La page de ce signet n'existe plus.");
    }
}

void bookmark_context_menu(const pdf::OutlineEntry& entry, std::optional<BookmarkRequest>& request) {
    if (ImGui::MenuItem("Ajouter un sous-signet…")) {
        request = BookmarkRequest{BookmarkParent{entry.index_path, entry.title}};
        ImGui::CloseCurrentPopup();
    }
}

void comment_list(const std::vector<CommentRow>& rows, std::uint64_t current_page,
                  const std::optional<AnnotationRef>& selected, std::optional<std::size_t>& clicked) {
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rows.size()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const CommentRow& row = rows[static_cast<std::size_t>(i)];
            const bool here = selected && row.page == current_page && selected->page == row.page &&
                              selected->index == row.record.index;
            ImGui::PushID(i);
            if (text_row(row.text, here)) clicked = static_cast<std::size_t>(i);
            ImGui::PopID();
        }
    }
}

void open_bookmark_dialog(AppState& state, const BookmarkRequest& request) {
    const std::uint64_t page = state.view.current_page;
    state.open_dialog(Dialog(Dialog::Bookmark{BookmarkDraft{fmt::format("Page {}", page + 1), request.parent, page}}));
}

void left_panel(AppState& state, Frame& frame, const PanelPalette& palette) {
    panel_section_heading("Navigation", palette);
    left_panel_tabs(state.view.left_panel_tab, palette);
    ImGui::Dummy(ImVec2(0, 4));
    ImGui::Separator();
    switch (state.view.left_panel_tab) {
        case LeftPanelTab::Pages: pages_panel(state, frame, palette); break;
        case LeftPanelTab::Outline: outline_view(state); break;
        case LeftPanelTab::Comments: comments_view(state); break;
    }
}

}  // namespace app
