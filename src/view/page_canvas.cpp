#include "view/page_canvas.h"

#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "app/app_state.h"
#include "app/page_context_facts.h"
#include "view/style.h"
#include "platform/input.h"
#include "view/inline_editor.h"

namespace app {

namespace {

constexpr float kUnavailableTextSize = 18.0f;
constexpr Colour kUnavailableText{139, 0, 0, 255};
constexpr int kEllipseSegments = 48;
// A press held this long without moving is a drag rather than a click (seconds).
constexpr double kHoldForDrag = 0.8;
constexpr const char* kContextMenu = "page-context-menu";

ImU32 to_imgui(Colour c) { return IM_COL32(c.r, c.g, c.b, c.a); }
ImVec2 to_imgui(ViewPoint p) { return {p.x, p.y}; }

void paint(ImDrawList& painter, const RectShape& shape) {
    const ViewRect& r = shape.rect;
    if (shape.fill) painter.AddRectFilled({r.x0, r.y0}, {r.x1, r.y1}, to_imgui(*shape.fill), shape.radius);
    if (!shape.stroke || shape.thickness <= 0) return;
    const float half = shape.thickness * 0.5f;
    const ViewRect path = shape.side == StrokeSide::Inner   ? r.grown(-half)
                          : shape.side == StrokeSide::Outer ? r.grown(half)
                                                            : r;
    painter.AddRect({path.x0, path.y0}, {path.x1, path.y1}, to_imgui(*shape.stroke), shape.radius, 0, shape.thickness);
}

void paint(ImDrawList& painter, const PolylineShape& shape) {
    std::vector<ImVec2> points;
    points.reserve(shape.points.size());
    for (const ViewPoint& p : shape.points) points.push_back(to_imgui(p));
    painter.AddPolyline(points.data(), static_cast<int>(points.size()), to_imgui(shape.colour),
                        shape.closed ? ImDrawFlags_Closed : ImDrawFlags_None, shape.thickness);
}

void paint(ImDrawList& painter, const CircleShape& shape) {
    if (shape.fill) painter.AddCircleFilled(to_imgui(shape.centre), shape.radius, to_imgui(*shape.fill));
    if (shape.stroke) painter.AddCircle(to_imgui(shape.centre), shape.radius, to_imgui(*shape.stroke), 0, shape.thickness);
}

void paint(ImDrawList& painter, const EllipseShape& shape) {
    const ViewRect& r = shape.bounds;
    for (int i = 0; i < kEllipseSegments; ++i) {
        const float t = 2.0f * std::numbers::pi_v<float> * float(i) / kEllipseSegments;
        painter.PathLineTo({r.centre_x() + r.width() * 0.5f * std::cos(t), r.centre_y() + r.height() * 0.5f * std::sin(t)});
    }
    painter.PathStroke(to_imgui(shape.colour), ImDrawFlags_Closed, shape.thickness);
}

void paint(ImDrawList& painter, const TextShape& shape) {
    // Drawn from the text's bounds: a document's text is never read as a format or a label.
    ImFont* font = ImGui::GetFont();
    const char* begin = shape.text.data();
    const char* end = begin + shape.text.size();
    ImVec2 at{shape.at.x, shape.at.y - shape.size};
    if (shape.centred) {
        const ImVec2 size = font->CalcTextSizeA(shape.size, FLT_MAX, 0.0f, begin, end);
        at = {shape.at.x - size.x * 0.5f, shape.at.y - size.y * 0.5f};
    }
    painter.AddText(font, shape.size, at, to_imgui(shape.colour), begin, end);
}

void paint(ImDrawList& painter, const ImageShape& shape) {
    if (shape.texture == nullptr || !shape.texture->valid()) return;
    const auto& c = shape.corners;
    const auto& uv = shape.uv;
    painter.AddImageQuad(shape.texture->imgui_id(), to_imgui(c[0]), to_imgui(c[1]), to_imgui(c[2]), to_imgui(c[3]),
                         to_imgui(uv[0]), to_imgui(uv[1]), to_imgui(uv[2]), to_imgui(uv[3]));
}


// What the toolkit says of the page's area in this frame. A primary press becomes a drag once the
// pointer moved past the toolkit's drag threshold or the press was held still long enough; the
// presses are followed in `pv.press` from their press to their release.
PageResponse read_page_response(PageViewState& pv, std::uint64_t page, bool hovered) {
    const ImGuiIO& io = ImGui::GetIO();
    PageResponse r;
    r.hovered = hovered;
    if (ImGui::IsMousePosValid()) r.pointer = ViewPoint{io.MousePos.x, io.MousePos.y};
    r.movement = {io.MouseDelta.x, io.MouseDelta.y};
    r.press_origin = {io.MouseClickedPos[0].x, io.MouseClickedPos[0].y};
    r.shift = io.KeyShift;
    r.ctrl = io.KeyCtrl;

    if (ImGui::IsItemActivated()) {
        for (int button = 0; button < 3; ++button) {
            if (!io.MouseClicked[button]) continue;
            pv.press = CanvasPress{page, button, false, button == 0 && io.MouseDoubleClicked[0]};
            break;
        }
    }
    if (!pv.press || pv.press->page != page) return r;
    CanvasPress& press = *pv.press;
    // Measured on the toolkit's clock, which also counts the time the window slept meanwhile.
    const bool held_long = ImGui::GetTime() - io.MouseClickedTime[0] >= kHoldForDrag;
    const float threshold = io.MouseDragThreshold;
    const bool deactivated = ImGui::IsItemDeactivated();
    if (press.button == 0 && (ImGui::IsItemActive() || deactivated) && !press.dragging &&
        (io.MouseDragMaxDistanceSqr[0] > threshold * threshold || held_long)) {
        press.dragging = true;
        r.drag_started = true;
    }
    r.dragged = press.button == 0 && press.dragging;
    if (!deactivated) return r;
    if (press.button == 0) {
        if (press.dragging) {
            r.drag_stopped = true;
        } else if (hovered) {
            r.clicked = true;
            r.double_clicked = press.second_click;
        }
    } else if (press.button == 1 && hovered) {
        r.secondary_clicked = true;
    }
    pv.press.reset();
    return r;
}

}  // namespace

void paint_shapes(ImDrawList& painter, const std::vector<Shape>& shapes) {
    for (const Shape& shape : shapes) std::visit([&](const auto& s) { paint(painter, s); }, shape);
}

void page_canvas(CanvasFrame& frame, const PageSlot& slot, const ViewRect& rect, const PageImage& image,
                 const std::vector<AnnotationMark>& annotations) {
    ImGui::SetCursorScreenPos({rect.x0, rect.y0});
    ImGui::PushID(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(slot.page)));
    ImGui::InvisibleButton("page", {std::max(rect.width(), 1.0f), std::max(rect.height(), 1.0f)},
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                               ImGuiButtonFlags_MouseButtonMiddle);
    const bool hovered = ImGui::IsItemHovered();
    const PageResponse response = read_page_response(frame.state.page_view, slot.page, hovered);

    ImDrawList& painter = *ImGui::GetWindowDrawList();
    // Everything of this page stays inside it: nothing spills onto its neighbours.
    painter.PushClipRect({rect.x0, rect.y0}, {rect.x1, rect.y1}, true);
    if (image.texture != nullptr && image.texture->valid()) {
        // Rendered pages are opaque (on white): the white sheet under them would never be seen.
        painter.AddImage(image.texture->imgui_id(), {rect.x0, rect.y0}, {rect.x1, rect.y1});
    } else {
        painter.AddRectFilled({rect.x0, rect.y0}, {rect.x1, rect.y1}, IM_COL32_WHITE, 2.0f);
    }
    if (image.failed) {
        // Centred in the part of the page in view, so that a page taller than the view shows it.
        const ViewRect shown{std::max(rect.x0, frame.visible.x0), std::max(rect.y0, frame.visible.y0),
                             std::min(rect.x1, frame.visible.x1), std::min(rect.y1, frame.visible.y1)};
        paint(painter, TextShape{{shown.centre_x(), shown.centre_y()}, true, kUnavailableTextSize, kUnavailableText,
                                 "Rendu indisponible"});
    }

    std::optional<ViewPoint> pointer;
    if (hovered) pointer = ViewPoint{ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y};
    const OverlayInput input{frame.state, slot, rect, frame.zoom, true, annotations, image.texture, pointer};
    const PageOverlay overlay = page_overlays(input);
    paint_shapes(painter, overlay.shapes);
    painter.PopClipRect();
    // Last on the page: the text being edited on it.
    inline_text_editor(frame, slot, rect);

    const CanvasOutcome outcome = run_pointer_steps(frame, {slot, rect}, response);
    if (auto cursor = outcome.cursor ? outcome.cursor : overlay.cursor) ImGui::SetMouseCursor(imgui_cursor(*cursor));
    if (outcome.scroll_by) {
        ImGui::SetScrollX(ImGui::GetScrollX() + outcome.scroll_by->x);
        ImGui::SetScrollY(ImGui::GetScrollY() + outcome.scroll_by->y);
    }
    // Still about the page's area, the last item: nothing was submitted since.
    if (outcome.tooltip) hover_text(outcome.tooltip->c_str());

    if (outcome.open_context_menu) ImGui::OpenPopup(kContextMenu);
    if (ImGui::BeginPopup(kContextMenu)) {
        page_context_menu(slot.page, context_facts(slot.page, frame.state), &AppState::knows_context_command,
                          frame.state.icons, frame.state.dark_theme, frame.frame.input.pixels_per_point,
                          frame.context_command);
        ImGui::EndPopup();
    }
    ImGui::PopID();
}

}  // namespace app
