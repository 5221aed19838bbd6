/*
 * Draws the paragraph being edited over its page and takes it through one frame, from input to
 * outcome. The main function moves the edit out of the tab's work, settles its box, runs the text
 * field, the width handles and the host's bar on it, then hands it to the dialog, commits it, puts
 * it back or lets it drop. The box is kept in page units and turned into a screen rectangle once
 * per frame, so a width dragged with a handle shows in the next frame. When the page is not laid
 * out, a smaller function keeps only the status line and the keyboard commit.
 */
#include "view/inline_editor.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <fmt/format.h>

#include "platform/input.h"
#include "view/input_queries.h"
#include "view/upright_frame.h"
#include "text/layout.h"
#include "text/paragraph_box.h"
#include "text/writing_faces.h"

namespace app {

namespace {

constexpr ImU32 kEditorBlue = IM_COL32(37, 99, 235, 255);
constexpr float kFrameStroke = 1.5f;
constexpr float kHandleReach = 3.0f;
constexpr float kBarGap = 46.0f;        // the bar's top above the editor's
constexpr float kBarInset = 4.0f;       // kept inside the visible area
constexpr float kChildMargin = 12.0f;   // room beside the text for the width handles
constexpr float kFreeWidthFactor = 1.04f;
constexpr float kFreeWidthExtra = 8.0f;
constexpr float kUnboundedWidth = 1'000'000.0f;
constexpr float kMinimumTypingSize = 6.0f;
constexpr float kNarrowest = 10.0f;

// Sizes under 6 count as 6, so the result is never below 12: size 11 gives 22, size 4 gives 12.
float minimum_width(float typing_size) { return 2.0f * std::max(typing_size, kMinimumTypingSize); }

// A page need not start at 0: origin 20 and width 595 give the edges 20 and 615.
std::pair<float, float> page_edges(const pdf::PageGeometry& g) { return {g.origin_x, g.origin_x + g.width}; }

}  // namespace

ViewRect editor_rect(const ParagraphEdit& edit, const PageTransform& transform) {
    const pdf::TextBlock& block = edit.block;
    pdf::Rect box = block.bounds;
    if (block.fixed_box) {
        box.left = block.fixed_box->first;
        box.right = block.fixed_box->second;
    }
    ViewRect r = transform.to_screen(box);
    // Fixed edges and boxes of several lines are final here; only a free single line is widened
    // below.
    if (block.fixed_box || block.line_count != 1) return r;
    r.x1 = r.x0 + r.width() * kFreeWidthFactor + kFreeWidthExtra;
    // A line alone that the text has grown past its width is shown as the commit will set it:
    // wider, on the side its alignment grows to.
    const std::vector<pdf::StyledSpan> spans = edit.text.to_spans();
    const pdf::WritingFaces faces(block, spans);
    const pdf::ParagraphBox set = pdf::paragraph_box(
        block, spans, edit.align, [&faces](char32_t c, const pdf::CharStyle& s) { return faces.advance(c, s); });
    const ViewRect grown = transform.to_screen(pdf::Rect{set.origin, box.bottom, set.origin + set.width, box.top});
    // Both sides include the extra 8. With r at 112, a set line of 104 changes nothing, while one
    // of 105 replaces both edges, which lets the left edge move too.
    if (grown.width() + kFreeWidthExtra > r.width()) {
        r.x0 = grown.x0;
        r.x1 = grown.x1 + kFreeWidthExtra;
    }
    return r;
}

void follow_text_width(ParagraphEdit& edit, float page_right) {
    const pdf::TextBlock& block = edit.block;
    const std::vector<pdf::StyledSpan> spans = edit.text.to_spans();
    const pdf::WritingFaces faces(block, spans);
    const auto advance = [&faces](char32_t c, const pdf::CharStyle& s) { return faces.advance(c, s); };
    pdf::LayoutParams params;
    params.line_factor = 1.2f;
    float natural = 0;
    bool any = false;
    if (!spans.empty()) {
        // At a wrap width of a million, text of ordinary length is not wrapped, so its widest line
        // is the natural width. Only run widths are read from this layout.
        for (const richtext::LayoutLine& line :
             richtext::layout_paragraphs(spans, kUnboundedWidth, edit.align, advance, params)) {
            float sum = 0;
            for (const richtext::LayoutRun& run : line.runs) sum += run.width;
            natural = std::max(natural, sum);
            any = true;
        }
    }
    // A natural width of 100 gives 112, and one of 3 counts as 8 and gives 16.32. Without any line
    // the width is 8, which the minimum below then raises.
    float w = any ? std::max(natural, 8.0f) * kFreeWidthFactor + kFreeWidthExtra : kFreeWidthExtra;
    w = std::max(w, minimum_width(edit.style.size));
    const float left = block.fixed_box ? block.fixed_box->first : block.bounds.left;
    // The page edge limits first and the narrowest width has the last word: with left at 590 and
    // the page ending at 595, right becomes 600.
    const float right = std::max(std::min(left + w, page_right), left + kNarrowest);
    edit.block.fixed_box = std::pair{left, right};
}

std::pair<float, float> drag_width_edge(std::pair<float, float> edges, int side, float x, float page_left,
                                        float page_right, float typing_size) {
    // std::clamp needs page_left <= page_right. The minimum width is applied after it, so that
    // rule wins over the page edge.
    x = std::clamp(x, page_left, page_right);
    const float m = minimum_width(typing_size);
    if (side < 0) {
        // Only the dragged edge moves. With edges 100 and 300 and size 12, dragging the left
        // handle to 290 stops at 276, which is 300 minus 24.
        edges.first = std::min(x, edges.second - m);
    } else {
        edges.second = std::max(x, edges.first + m);
    }
    return edges;
}

void inline_text_editor(CanvasFrame& frame, const PageSlot& slot, const ViewRect& rect) {
    TabWork& work = frame.parts.work;
    PageViewHost& host = frame.host;
    if (!work.paragraph_edit || work.paragraph_edit->block.page != slot.page) return;
    ParagraphEdit edit = std::move(*work.paragraph_edit);
    // A moved-from optional still holds a value, so it is emptied explicitly. From here the local
    // edit is the only one, and each path below must hand it on or lose it.
    work.paragraph_edit.reset();
    platform::FrameInput& input = frame.frame.input;
    // New text on a turned page is laid out in the page as it shows (upright_frame.h).
    const pdf::PageGeometry geometry = edit.block.placement ? upright_geometry(slot.geometry) : slot.geometry;
    const PageTransform transform(geometry, {rect.x0, rect.y0}, frame.zoom);
    // Taken before the child window begins, so the cover and the frame go to the surrounding
    // window's list, under what the child draws.
    ImDrawList& painter = *ImGui::GetWindowDrawList();

    // 1. The old text hidden while it is edited.
    if (edit.target == EditTarget::Paragraph) {
        // The cover follows the block's bounds, not its fixed edges, so changing the width does
        // not shift it off the old text.
        const ViewRect cover = transform.to_screen(edit.block.bounds).grown(kEditorMargin);
        painter.AddRectFilled({cover.x0, cover.y0}, {cover.x1, cover.y1}, IM_COL32_WHITE);
    }
    // 2. New text placed by a click is as wide as what was typed.
    const auto [page_left, page_right] = page_edges(geometry);
    // Must come before editor_rect, which reads the fixed edges written here. It runs again each
    // frame until a handle drag clears auto_width.
    if (edit.target != EditTarget::Paragraph && edit.auto_width) follow_text_width(edit, page_right);
    // 3, 4. Focus, and Ctrl+Entrée before the field can read the Entrée.
    if (edit.focus_pending) {
        edit.editor.focus_request = true;
        edit.focus_pending = false;
    }
    InlineEditorFlags flags;
    if (input_consume_ctrl_enter(input)) flags.validate = true;

    // 5, 6. The text field, in the faces the text will be written in where the toolkit has them.
    const std::vector<pdf::FontEntry> shown_fonts = pdf::WritingFaces(edit.block, edit.text.to_spans()).shown_fonts();
    host.request_block_fonts(shown_fonts, edit.text, frame.frame.window);
    const ViewRect area = editor_rect(edit, transform);
    RichTextLook look;
    look.scale = frame.zoom;
    // An empty rectangle still gives the field a positive width to lay out in.
    look.width = std::max(area.width(), 1.0f);
    look.align = edit.align;
    // The look holds addresses, so shown_fonts must stay alive and unchanged until the field has
    // run.
    look.fonts = &shown_fonts;
    look.fonts_built = &frame.parts.toolkit_fonts;
    look.glyphs = &edit.block.font_cache->glyphs;
    // From the editor's kept layout, which the field below reuses when nothing changed.
    const float text_height = std::max(area.height(), rich_text_edit_layout(edit.editor, edit.text, edit.style, look).height);
    // The child clips what it holds. A handle's centre lies 3 outside the text and its button
    // reaches 7 further, so 10 of the 12 points of margin are used.
    ImGui::SetCursorScreenPos({area.x0 - kChildMargin, area.y0});
    ImGui::BeginChild("inline-edit", ImVec2(area.width() + 2 * kChildMargin, text_height + 1), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                          ImGuiWindowFlags_NoBackground);
    ImGui::SetCursorScreenPos({area.x0, area.y0});
    rich_text_edit("rich-edit-text", edit.editor, edit.text, edit.style, look, input, frame.frame.window);
    // The item rectangle is that of the last item submitted, so it is read before the handles add
    // theirs.
    const float field_bottom = std::max(area.y1, ImGui::GetItemRectMax().y);

    // 7. The frame.
    const ViewRect framed = ViewRect{area.x0, area.y0, area.x1, field_bottom}.grown(kEditorMargin);
    // The path is moved out by half the stroke, 0.75, so the line runs around the framed area and
    // not over it.
    painter.AddRect({framed.x0 - kFrameStroke * 0.5f, framed.y0 - kFrameStroke * 0.5f},
                    {framed.x1 + kFrameStroke * 0.5f, framed.y1 + kFrameStroke * 0.5f}, kEditorBlue, 1.0f, 0,
                    kFrameStroke);

    // 8. Width handles, on upright pages and for text laid out upright.
    if (geometry.rotation == 0) {
        for (int side : {-1, 1}) {
            const float cx = side < 0 ? framed.x0 : framed.x1;
            const float cy = framed.centre_y();
            const float half = kHandleSize * 0.5f;
            ImGui::SetCursorScreenPos({cx - half - kHandleReach, cy - half - kHandleReach});
            // Both handles use the same label; the pushed side gives them distinct identifiers.
            ImGui::PushID(side);
            ImGui::InvisibleButton("inline-edit-width", {kHandleSize + 2 * kHandleReach, kHandleSize + 2 * kHandleReach});
            ImGui::PopID();
            const bool active = ImGui::IsItemActive();
            if (ImGui::IsItemHovered() || active) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
            if (active && ImGui::IsMousePosValid()) {
                // Takes off the 3 points between the text edge and the handle's centre, so
                // pressing the centre does not make the edge jump: a right handle held at 303
                // means an edge at 300.
                const ViewPoint at = transform.to_page({ImGui::GetIO().MousePos.x - kHandleReach * side, cy});
                const auto current = edit.block.fixed_box.value_or(std::pair{edit.block.bounds.left, edit.block.bounds.right});
                edit.block.fixed_box =
                    drag_width_edge(current, side, at.x, page_left, page_right, edit.style.size);
                // Otherwise follow_text_width would overwrite the dragged width in the next frame.
                edit.auto_width = false;
            }
            // Pressing a handle takes the focus from the field; its release gives the keys back to
            // the text.
            if (ImGui::IsItemDeactivated()) edit.editor.focus_request = true;
            ImDrawList& child_painter = *ImGui::GetWindowDrawList();
            child_painter.AddRectFilled({cx - half, cy - half}, {cx + half, cy + half}, IM_COL32_WHITE, 1.0f);
            child_painter.AddRect({cx - half + kFrameStroke * 0.5f, cy - half + kFrameStroke * 0.5f},
                                  {cx + half - kFrameStroke * 0.5f, cy + half - kFrameStroke * 0.5f}, kEditorBlue, 1.0f,
                                  0, kFrameStroke);
        }
    }
    ImGui::EndChild();

    // 9. The editor bar, kept inside the visible area.
    const ImVec2 bar_at{std::max(area.x0, frame.visible.x0 + kBarInset),
                        std::max(area.y0 - kBarGap, frame.visible.y0 + kBarInset)};
    ImGui::SetNextWindowPos(bar_at);
    ImGui::Begin("inline-edit-bar", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing);
    // Repeated each frame, because a click in another window can raise that one above the bar.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    // The bar works on the local edit and flags, so the outcome must be read after it.
    host.inline_editor_bar(edit, flags, shown_fonts);
    // After a click in the bar the keys go to the text again, unless the click entered a field of
    // the bar for typing.
    if (ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) && ImGui::IsMouseReleased(ImGuiMouseButton_Left) &&
        !flags.bar_typing && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) {
        edit.editor.focus_request = true;
    }
    ImGui::End();

    // 10. Outcome.
    if (flags.full_editor) {
        work.paragraph_edit.reset();
        host.open_paragraph_dialog(std::move(edit));
    } else if (flags.validate) {
        host.commit_paragraph_edit(edit);
    } else if (flags.keep_open) {
        work.paragraph_edit = std::move(edit);
    }
}

void inline_edit_off_screen(TabWork& work, PageViewHost& host, platform::FrameInput& input) {
    if (!work.paragraph_edit) return;
    const std::uint64_t page = work.paragraph_edit->block.page;
    // Pages are counted from 0 inside and from 1 in the message.
    host.set_status(fmt::format(
        "Texte en cours d'édition en page {} : Ctrl+Entrée pour valider, Échap pour annuler.", page + 1));
    if (input_consume_ctrl_enter(input)) {
        ParagraphEdit edit = std::move(*work.paragraph_edit);
        // Emptied before the host is called, as in the on-page editor, so the commit does not find
        // the same edit still open.
        work.paragraph_edit.reset();
        host.commit_paragraph_edit(edit);
    }
}

}  // namespace app
