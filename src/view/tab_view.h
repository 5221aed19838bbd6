#pragma once
// What the window holds for one tab besides its document. A value that belongs to one document
// goes into `TabView` when the tab keeps it while another is shown, into `TabWork` when it is
// dropped on leaving the tab: neither is ever cleared field by field.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "annotations/redaction.h"
#include "organise/search_hit.h"
#include "organise/search_job.h"
#include "organise/text_selection.h"
#include "pdf/colour.h"
#include "pdf/document.h"
#include "platform/texture.h"
#include "view/interaction.h"
#include "view/page_view_state.h"
#include "view/paragraph_edit.h"
#include "view/selection.h"
#include "view/settings.h"
#include "view/side_panel_rows.h"

namespace app {

// The per-tab view state. Every field follows its tab on a switch.
struct TabView {
    std::optional<AnnotationRef> selected_annotation;
    std::optional<std::uint64_t> shown_search_result;
    std::optional<std::uint64_t> scroll_request;        // page to bring into view
    std::optional<std::uint64_t> page_selection_anchor;
    std::string properties_edit;                        // the selected annotation's contents, edited
    ThumbnailSlots thumbnail_slots;                     // the pages panel's, one per page
    std::vector<pdf::PendingRedaction> pending_redactions;
    std::uint64_t pending_redactions_generation = 0;   // the document generation they were drawn on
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

// What the window works on in the shown tab's document: the selections and gestures in progress
// and the caches keyed by the document's generation. Page elements are named by index and
// generation, and two documents can be at the same generation, so none of this may follow into
// another tab or another document: it is dropped whole (`= {}`) when the tab is left or its
// document replaced.
struct TabWork {
    std::optional<SelectedImage> selected_image;
    std::optional<pdf::TextBlock> selected_text_block;
    std::optional<ObjectSelection> object_selection;
    std::optional<ParagraphEdit> paragraph_edit;
    Interaction interaction;
    std::optional<KeyNudge> key_nudge;
    struct ThumbnailDrag {
        float grab_x = 0, grab_y = 0;
        std::vector<std::uint64_t> pages;
    };
    std::optional<ThumbnailDrag> thumbnail_drag;
    CanvasCaches canvas_caches;                        // the pointer's note tooltips and link cursor
    SidePanelLists side_lists;                         // the outline and comments
    // Where the annotation properties were read from: an edit in another document must not find
    // them current.
    std::optional<PropertiesSource> properties_source;
    // An edit in another document must not merge into this one's last undo step.
    std::optional<UndoMergeKey> last_merge;
    std::optional<OpacityCache> opacity_cache;
    // A search still going through the pages, on its worker; each frame takes the hits found.
    // The hits of the search before stay until this one finds its first: a search that finds
    // nothing or fails leaves them, and their query, as they were.
    struct SearchProgress {
        std::uint64_t generation = 0;  // the document's when it started: a change stops it
        std::unique_ptr<pdf::SearchJob> job;
        std::string query;             // the field's text it searches
        bool found = false;            // its first hit came: the hits shown are its own
    };
    std::optional<SearchProgress> search_progress;
    // The pages' text kept by the searches of the document's current state, for the next search
    // (within pdf::KeptText::kBudget).
    struct KeptSearchText {
        std::uint64_t generation = 0;
        std::shared_ptr<pdf::KeptText> pages;
    };
    std::optional<KeptSearchText> kept_search_text;
};

}  // namespace app
