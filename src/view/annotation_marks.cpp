// The page's annotations as the canvas draws them (form-field outlines, the selected annotation's
// frame and handles).
#include "view/page_canvas.h"

#include "annotations/annotation_types.h"
#include "annotations/listing.h"

namespace app {

std::vector<AnnotationMark> annotation_marks(const Document& doc, std::size_t page) {
    auto listed = annotations::annotations(doc, page);
    if (!listed) return {};  // nothing outlined or framed on this page in this frame; not reported
    std::vector<AnnotationMark> marks;
    marks.reserve(listed->size());
    for (pdf::AnnotationInfo& info : *listed) {
        marks.push_back({info.index, info.rect, std::move(info.kind), info.form.has_value(), info.editable});
    }
    return marks;
}

}  // namespace app
