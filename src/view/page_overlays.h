#pragma once
// Everything drawn on top of a page, in drawing order: form-field outlines, selected text, search
// hits, the selection frames with their handles, pending redaction zones, the keyboard nudge and
// the preview of the gesture in progress; and the pointer's cursor over the handles.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/page_elements.h"
#include "view/overlay_shapes.h"
#include "view/page_transform.h"
#include "view/page_view_state.h"
#include "view/tab_view.h"
#include "view/tool_settings.h"

namespace app {

// What the canvas needs of one listed annotation of the page.
struct AnnotationMark {
    std::uint64_t index = 0;  // in the page's annotation list
    pdf::Rect rect;
    std::string kind;         // subtype name ("Square", "Widget", …)
    bool form_field = false;  // carries form-field information
    bool editable = false;    // made by the program, which can turn it
};

// Whether a selected annotation of this kind gets resize handles.
bool annotation_has_handles(std::string_view kind);

struct OverlayInput {
    const Document& doc;
    const TabView& view;
    const TabWork& work;
    const ToolSettings& tools;
    PageSlot slot;
    ViewRect page;   // the page's rectangle on screen
    float zoom = 1;
    bool visible = false;
    const std::vector<AnnotationMark>& annotations;  // empty when not visible
    const platform::Texture* page_texture = nullptr;  // drawn this frame, if any
    std::optional<ViewPoint> pointer;                // the pointer, when it is over the page
};

struct PageOverlay {
    std::vector<Shape> shapes;
    std::optional<PointerCursor> cursor;
};

PageOverlay page_overlays(const OverlayInput& input);

}  // namespace app
