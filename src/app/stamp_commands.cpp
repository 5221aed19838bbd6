// The tool Tampon: the stamp its dialog prepares, and placing it on a page.
#include "app/app_state.h"

#include <algorithm>
#include <cmath>

#include "app/element_placement.h"
#include "view/text_values.h"
#include "app/dialog_dispatcher.h"
#include "inserts/stamp_document.h"
#include "platform/utf8.h"

namespace app {

namespace {

constexpr float kSmallestSize = 8.0f;
constexpr float kLargestSize = 96.0f;

std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) i += platform::utf8_at(text, i).second;
    return count;
}

}  // namespace

// "Utiliser" of the stamp dialog: prepares the trimmed label (size kept in 8 … 96) and makes
// Tampon the active tool; false, with "Le texte du tampon est vide.", for a blank label.
bool AppState::prepare_stamp(const StampDraft& draft) {
    const std::string_view label = trim(draft.text);
    if (label.empty()) {
        set_status("Le texte du tampon est vide.");
        return false;
    }
    // A NaN size is no size: the default one then.
    const float size = std::isnan(draft.size) ? StampDraft{}.size : std::clamp(draft.size, kSmallestSize, kLargestSize);
    tools.stamp_draft = StampDraft{std::string(label), size, draft.colour};
    tools.tool = Tool::Stamp;  // the tool alone: no cancelled gesture, colour or status of set_tool
    set_status("Tampon prêt : cliquez sur la page.");
    return true;
}

// The tool Tampon on `page`: the prepared stamp in the dragged rectangle (both sides over 4
// points) or centred on the click; without a prepared stamp, the stamp dialog.
void AppState::place_stamp(std::uint64_t page, ViewPoint at, std::optional<pdf::Rect> drag) {
    if (!tools.stamp_draft) {
        open_stamp_dialog();
        return;
    }
    const StampDraft& stamp = *tools.stamp_draft;
    pdf::Rect box;
    if (is_placement_zone(drag)) {
        box = *drag;
    } else {
        const float n = static_cast<float>(std::max<std::size_t>(characters(stamp.text), 1));
        const float width = 2 * stamp.size + 0.62f * stamp.size * n;
        const float height = 1.8f * stamp.size;
        box = kept_on_page(doc, page, {at.x - width / 2, at.y - height / 2, at.x + width / 2, at.y + height / 2});
    }
    if (auto added = inserts::add_stamp(doc, page, box, stamp.text, stamp.colour, stamp.size); !added) {
        show_error("Tampon impossible : " + added.error().message());
        return;
    }
    view.page_textures.clear();
    select_last_annotation(page);
    set_status("Tampon ajouté.");
}

}  // namespace app
