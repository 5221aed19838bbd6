// The tools' work at the end of a drag and on a click, by tool. A drag under 2 points in both
// directions is a small gesture, which some tools replace by a default shape at the release point.
//
#include "app/canvas_tools.h"

#include <algorithm>

#include "app/app_state.h"
#include "view/upright_frame.h"

namespace app {

namespace {

constexpr float kSmallGesture = 2.0f;
constexpr float kMarkupReach = 2.0f;     // a click marks the text under a 4 × 4 point box
constexpr float kLinkWidth = 160.0f;     // the default link box, its top-left corner at the click
constexpr float kLinkHeight = 30.0f;
constexpr float kBoxWidth = 120.0f;      // the default rectangle or ellipse of a click, below and
constexpr float kBoxHeight = 80.0f;      // to the right of it
constexpr float kClickLineDx = 120.0f;   // the default line of a click: 120 right, 60 up
constexpr float kClickLineDy = 60.0f;
constexpr float kSmallLineDx = 80.0f;    // the line of a small gesture, from its lower-left corner
constexpr float kSmallLineDy = 40.0f;

pdf::Rect around(ViewPoint p, float reach) { return {p.x - reach, p.y - reach, p.x + reach, p.y + reach}; }

pdf::Rect default_link_box(ViewPoint p) { return {p.x, p.y - kLinkHeight, p.x + kLinkWidth, p.y}; }

pdf::Rect default_shape_box(ViewPoint p) { return {p.x, p.y - kBoxHeight, p.x + kBoxWidth, p.y}; }

// A rectangle of the page in points of the page as shown: from its top-left corner, y downwards.
ViewRect as_shown(const pdf::PageGeometry& geometry, const pdf::Rect& rect) {
    return PageTransform(geometry, {0, 0}, 1.0f).to_screen(rect);
}

}  // namespace

void apply_tool_gesture(AppState& state, const Gesture& gesture, ViewPoint release,
                        const pdf::PageGeometry& geometry) {
    const ViewPoint s = gesture.start_point;
    const pdf::Rect rect{std::min(s.x, release.x), std::min(s.y, release.y), std::max(s.x, release.x),
                         std::max(s.y, release.y)};
    const bool small = rect.right - rect.left < kSmallGesture && rect.top - rect.bottom < kSmallGesture;
    const std::uint64_t page = gesture.page;
    if (auto kind = Tool::markup_kind(gesture.tool)) {
        state.add_text_markup(page, *kind, small ? around(release, kMarkupReach) : rect);
        return;
    }
    switch (gesture.tool.id) {
        case Tool::Text:
            if (small) {
                state.view.text_selection.reset();
            } else {
                state.select_text(page, s, release);
            }
            break;
        case Tool::Capture:
            state.capture(page, small ? std::nullopt : std::optional<ViewRect>(as_shown(geometry, rect)));
            break;
        case Tool::Redact: state.add_redaction_zone(page, rect); break;
        case Tool::Link: state.open_link_dialog(page, small ? default_link_box(release) : rect); break;
        // A small Rectangle or Ellipse gesture is handed over as it is: the document decides.
        case Tool::Rectangle: state.add_box_shape(page, false, rect); break;
        case Tool::Ellipse: state.add_box_shape(page, true, rect); break;
        case Tool::Line:
        case Tool::Arrow:
            if (small) {
                state.add_line(page, {rect.left, rect.bottom},
                               {rect.right + kSmallLineDx, rect.bottom + kSmallLineDy}, gesture.tool == Tool::Arrow);
            } else {
                state.add_line(page, s, release, gesture.tool == Tool::Arrow);
            }
            break;
        case Tool::Ink: state.add_ink_stroke(page, gesture.points); break;
        case Tool::Field: state.place_form_field(page, release, rect); break;
        case Tool::Signature: state.place_signature(page, s, rect); break;
        case Tool::Stamp: state.place_stamp(page, release, rect); break;
        // The formula is placed where the rectangle was drawn: at its centre.
        case Tool::Formula:
            state.open_formula_dialog(page, (rect.left + rect.right) / 2, (rect.bottom + rect.top) / 2);
            break;
        case Tool::FreeText:
            state.view.current_page = page;
            if (small) {
                state.begin_new_text(release.x, release.y, std::nullopt, true);
            } else {
                // The box as the page shows it (turned by its /Rotate): its upper-left corner and width.
                const pdf::Rect shown = page_to_upright(geometry, rect);
                const ViewPoint corner = upright_to_page(geometry, ViewPoint{shown.left, shown.top});
                state.begin_new_text(corner.x, corner.y, shown.right - shown.left, true);
            }
            break;
        case Tool::Image:
            state.insert_image(page, release.x, release.y, rect, "Insérer une image");
            break;
        default: break;  // Main, Note, Éditer texte, Ajouter texte: nothing at the end of a drag
    }
}

void apply_tool_click(AppState& state, std::uint64_t page, ViewPoint at, bool extend) {
    const Tool tool = state.tools.tool;
    if (auto kind = Tool::markup_kind(tool)) {
        state.add_text_markup(page, *kind, around(at, kMarkupReach));
        return;
    }
    switch (tool.id) {
        case Tool::Selection: selection_click(state, page, at, extend); break;
        case Tool::Text: state.view.text_selection.reset(); break;
        case Tool::Hand: state.follow_link(page, at); break;
        case Tool::Capture: state.capture(page, std::nullopt); break;
        case Tool::Note: state.open_note_dialog(page, at); break;
        case Tool::Link: state.open_link_dialog(page, default_link_box(at)); break;
        case Tool::Rectangle: state.add_box_shape(page, false, default_shape_box(at)); break;
        case Tool::Ellipse: state.add_box_shape(page, true, default_shape_box(at)); break;
        case Tool::Line:
        case Tool::Arrow:
            state.add_line(page, at, {at.x + kClickLineDx, at.y + kClickLineDy}, tool == Tool::Arrow);
            break;
        case Tool::Field: state.place_form_field(page, at, std::nullopt); break;
        case Tool::Signature: state.place_signature(page, at, std::nullopt); break;
        case Tool::Stamp: state.place_stamp(page, at, std::nullopt); break;
        case Tool::Formula: state.open_formula_dialog(page, at.x, at.y); break;
        case Tool::FreeText:
        case Tool::AddText:
            state.view.current_page = page;
            state.begin_new_text(at.x, at.y, std::nullopt, tool == Tool::FreeText);
            break;
        case Tool::EditText:
            state.view.current_page = page;
            state.open_paragraph_editor(at.x, at.y);
            break;
        case Tool::Image: state.insert_image(page, at.x, at.y, std::nullopt, "Insérer une image"); break;
        default: break;  // Encre and Caviarder: nothing on a click
    }
}

}  // namespace app
