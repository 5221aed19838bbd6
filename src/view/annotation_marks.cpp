// The page's annotations as the canvas draws them (form-field outlines, the selected annotation's
// frame and handles).
#include "view/page_canvas.h"

namespace app {

std::vector<AnnotationMark> annotation_marks(const Document& doc, std::size_t page) {
    // The document does not list annotations yet: no page has any to outline or frame.
    (void)doc;
    (void)page;
    return {};
}

}  // namespace app
