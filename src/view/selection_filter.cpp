/*
 * Decides which kinds of page element a filter lets through, once as a yes-or-no test and once as
 * a list. The two switches are written separately, so a kind added to a case in one has to be
 * added to the other.
 */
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
    // Reached only by a value outside the enumerators, such as a cast 4: no kind is then allowed.
    return false;
}

std::vector<ElementKind> allowed_kinds(SelectionFilter filter) {
    switch (filter) {
        case SelectionFilter::TextAndAnnotations: return {ElementKind::TextBlock, ElementKind::Annotation};
        case SelectionFilter::GraphicObjects: return {ElementKind::GraphicObject};
        case SelectionFilter::Images: return {ElementKind::Image};
        case SelectionFilter::All:
            return {ElementKind::TextBlock, ElementKind::Annotation, ElementKind::GraphicObject, ElementKind::Image};
    }
    return {};
}

}  // namespace app
