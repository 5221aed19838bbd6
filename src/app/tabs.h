#pragma once
// The stored form of a tab. The active tab's document and view live in the AppState itself; every
// other tab is a `TabSlot`, and switching tabs exchanges the two.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "annotations/redaction.h"
#include "app/selection.h"
#include "app/settings.h"
#include "organise/search_hit.h"
#include "organise/text_selection.h"
#include "pdf/colour.h"
#include "pdf/document.h"
#include "platform/texture.h"
#include "view/page_view_state.h"

namespace app {

// The per-tab view state. Every field follows its tab on a switch.
struct TabView {
    std::optional<std::uint64_t> selected_annotation;  // index in the current page's annotation list
    std::optional<std::uint64_t> shown_search_result;
    std::optional<std::uint64_t> scroll_request;        // page to bring into view
    std::optional<std::uint64_t> page_selection_anchor;
    std::string properties_edit;                        // the selected annotation's contents, edited
    ThumbnailSlots thumbnail_slots;                     // the pages panel's, one per page
    std::vector<pdf::PendingRedaction> pending_redactions;
    PageSignature page_signature;                       // the pages the redaction zones were marked on
    std::optional<PageScan> page_scan;                  // the page view's sizes of the pages
    std::vector<pdf::SearchHit> search_results;
    std::vector<std::uint64_t> page_selection;
    std::optional<pdf::TextSelection> text_selection;
    PageTextureCache page_textures;
    std::uint64_t current_page = 0;
    std::uint64_t page_selection_revision = 0;
    std::optional<TextBoxStyle> text_box_style;
    float zoom = 1.0f;  // 0.08 to 8.0
    FitMode fit_mode = FitMode::Width;
    LeftPanelTab left_panel_tab = LeftPanelTab::Pages;
    pdf::Rgb annotation_colour{37, 99, 235};
    std::uint8_t repaint_frames = 0;
};

// One stored tab.
struct StoredTab {
    Document document;
    TabView view;
};

// A stored tab, or vacant: the active tab's slot, whose content lives in the AppState.
using TabSlot = std::optional<StoredTab>;

FitMode fit_mode_for(OpenFit open_fit);

}  // namespace app
