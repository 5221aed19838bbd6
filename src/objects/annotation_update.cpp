#include "objects/annotation_moves.h"

#include <algorithm>
#include <functional>

#include "annotations/annotation_edits.h"
#include "annotations/annotation_types.h"
#include "annotations/rotation.h"
#include "annotations/text_box_operations.h"
#include "pdf/document.h"

// objects::update_annotation: one change of the properties panel made of the other operations'
// steps, run as one composite change, so that it is one undo step or, failing, no change at all.

namespace {

constexpr float kMinFontSize = 4.0f;
constexpr float kMaxFontSize = 200.0f;
constexpr std::uint8_t kMaxAlignment = 2;

}  // namespace

namespace objects {

pdf::Status update_annotation(Document& document, pdf::AnnotationUpdate update) {
    const std::size_t page = update.page;
    const std::size_t index = update.index;
    std::vector<std::function<pdf::Status()>> parts;
    parts.emplace_back([&] { return annotations::set_annotation_style(document, page, index, update.width, update.opacity); });
    if (update.text) {
        const float size = std::min(std::max(update.text->first, kMinFontSize), kMaxFontSize);
        const std::uint8_t alignment = std::min(update.text->second, kMaxAlignment);
        parts.emplace_back([=, &document] {
            return annotations::update_text_box(document, page, index, pdf::AnnotationEdit{}, std::pair{size, alignment});
        });
    }
    if (update.fill) {
        parts.emplace_back([&] {
            pdf::AnnotationEdit edit;
            edit.fill = *update.fill;
            return annotations::update_text_box(document, page, index, edit, std::nullopt);
        });
    }
    if (update.color || update.contents) {
        parts.emplace_back(
            [&] { return move_annotation(document, page, index, std::nullopt, update.color, update.contents); });
    }
    return document.composite(parts);
}

}  // namespace objects
