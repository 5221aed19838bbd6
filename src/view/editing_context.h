#pragma once
// What editing on the pages keeps for the whole window besides the tab's selections: the values
// the properties panel shows for the selected annotation, the last stacking-order move, and the
// page points the paste commands place at.

#include <optional>

#include "objects/layers.h"
#include "view/page_view_state.h"
#include "view/selection.h"

namespace app {

struct EditingContext {
    AnnotationProperties annotation_properties;    // the colour is the tab's (view.annotation_colour)
    std::optional<PagePoint> last_pointer_on_page;  // the pointer's last place over a page; anchor of the paste shortcut
    std::optional<PagePoint> context_menu_anchor;   // where the page's context menu was opened
    pdf::LayerMove layer_move = pdf::LayerMove::Front;
};

}  // namespace app
