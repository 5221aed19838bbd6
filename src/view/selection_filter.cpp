#include "view/selection_filter.h"

namespace app {

bool allows(SelectionFilter filter, ElementKind kind) {
    switch (filter) {
        case SelectionFilter::TextAndAnnotations:
            return kind == ElementKind::TextBlock || kind == ElementKind::Annotation;
        case SelectionFilter::GraphicObjects: return kind == ElementKind::GraphicObject;
        case SelectionFilter::Images: return kind == ElementKind::Image;
        case SelectionFilter::All: return true;
    }
    return false;
}

}  // namespace app
