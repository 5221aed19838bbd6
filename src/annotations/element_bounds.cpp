// Bounds of page elements and the element hit tests of the selection. Each query opens its page
// once, lists the annotations at most once and reads each object's bounds at most once.
#include "annotations/element_bounds.h"

#include <algorithm>

#include "annotations/annotation_dictionaries.h"
#include "annotations/annotation_types.h"
#include "annotations/listing.h"
#include "pdf/document.h"
#include "pdf/engine.h"
#include "pdf/page_object_bounds.h"

namespace {

bool lies_inside(const pdf::Rect& r, const pdf::Rect& selection) {
    return r.left >= selection.left && r.right <= selection.right && r.bottom >= selection.bottom &&
           r.top <= selection.top;
}

// Bounds of the object at `index`; none when the page has no such object or its bounds are refused.
std::optional<pdf::Rect> object_bounds_at(FPDF_PAGE page, std::uint64_t index) {
    FPDF_PAGEOBJECT object = pdf::engine().FPDFPage_GetObject(page, static_cast<int>(index));
    if (object == nullptr) return std::nullopt;
    // An object of no known kind is bounded as a graphic object is.
    const pdf::ElementKind kind = pdf::page_object_kind(object).value_or(pdf::ElementKind::GraphicObject);
    return pdf::page_object_bounds(object, kind);
}

}  // namespace

namespace annotations {

pdf::Result<pdf::Rect> element_rect(const Document& document, std::size_t page_index, pdf::ElementRefKind kind,
                                    std::uint64_t index) {
    if (kind == pdf::ElementRefKind::Annotation) {
        auto listed = annotations(document, page_index);
        if (!listed) return pdf::fail(listed.error());
        for (const pdf::AnnotationInfo& annotation : *listed) {
            if (annotation.index == index) return annotation.rect;
        }
        return pdf::fail(pdf::annotation_not_found());
    }
    auto page = document.page(page_index);
    if (!page) return pdf::fail(page.error());
    FPDF_PAGEOBJECT object = pdf::engine().FPDFPage_GetObject(page->get(), static_cast<int>(index));
    if (object == nullptr) return pdf::fail(pdf::engine_error("lecture de l'objet"));
    const auto bounds =
        pdf::page_object_bounds(object, pdf::page_object_kind(object).value_or(pdf::ElementKind::GraphicObject));
    if (!bounds) return pdf::fail(pdf::engine_error("lecture des limites de l'objet"));
    return *bounds;
}

pdf::Result<std::vector<pdf::ElementBounds>> element_rects(const Document& document, std::size_t page_index,
                                                           const std::vector<pdf::ElementRef>& elements) {
    auto page = document.page(page_index);
    if (!page) return pdf::fail(page.error());
    auto listed = annotations(document, page_index);
    if (!listed) return pdf::fail(listed.error());
    std::vector<pdf::ElementBounds> found;
    found.reserve(elements.size());
    for (const pdf::ElementRef& element : elements) {
        if (element.kind == pdf::ElementRefKind::Annotation) {
            const auto match = std::find_if(listed->begin(), listed->end(),
                                            [&](const pdf::AnnotationInfo& a) { return a.index == element.index; });
            if (match != listed->end()) found.push_back({element, match->rect});
        } else if (const auto bounds = object_bounds_at(page->get(), element.index)) {
            found.push_back({element, *bounds});
        }
    }
    return found;
}

pdf::Result<std::vector<pdf::ElementBounds>> elements_in_rect(const Document& document, std::size_t page_index,
                                                              const pdf::Rect& selection,
                                                              const std::vector<pdf::ElementKind>& allowed,
                                                              bool allow_large_images) {
    const auto allows = [&](pdf::ElementKind kind) { return std::find(allowed.begin(), allowed.end(), kind) != allowed.end(); };
    std::vector<pdf::ElementBounds> found;
    int annotation_count = 0;
    {
        auto page = document.page(page_index);
        if (!page) return pdf::fail(page.error());
        // Listing the annotations loads the page a second time: a page without any is not listed.
        annotation_count = pdf::engine().FPDFPage_GetAnnotCount(page->get());
        const float area = pdf::page_area(page->get());
        pdf::for_each_page_object(page->get(), [&](std::uint64_t index, FPDF_PAGEOBJECT object) {
            const auto kind = pdf::page_object_kind(object);
            if (!kind || !allows(*kind)) return true;
            const auto bounds = pdf::page_object_bounds(object, *kind);
            if (!bounds) return true;
            // A paragraph is never background; a large image is while the filter is not "Images".
            const bool exempt = *kind == pdf::ElementKind::TextBlock ||
                                (*kind == pdf::ElementKind::Image && allow_large_images);
            if (!exempt && pdf::is_page_background(*bounds, area)) return true;
            if (lies_inside(*bounds, selection)) found.push_back({{pdf::ElementRefKind::PageObject, index}, *bounds});
            return true;
        });
    }
    if (!allows(pdf::ElementKind::Annotation) || annotation_count <= 0) return found;
    auto listed = annotations(document, page_index);
    if (!listed) return pdf::fail(listed.error());
    for (const pdf::AnnotationInfo& annotation : *listed) {
        // Popups are drawn by their parent, links are followed rather than selected, and widgets
        // belong to their form field.
        if (annotation.form || annotation.kind == "Popup" || annotation.kind == "Link") continue;
        if (lies_inside(annotation.rect, selection)) {
            found.push_back({{pdf::ElementRefKind::Annotation, annotation.index}, annotation.rect});
        }
    }
    return found;
}

pdf::Result<std::optional<pdf::ObjectHit>> object_at(const Document& document, std::size_t page_index, float x,
                                                     float y) {
    auto page = document.page(page_index);
    if (!page) return pdf::fail(page.error());
    const float area = pdf::page_area(page->get());
    std::optional<pdf::ObjectHit> hit;
    pdf::for_each_page_object(page->get(), [&](std::uint64_t index, FPDF_PAGEOBJECT object) {
        if (pdf::page_object_kind(object) != pdf::ElementKind::GraphicObject) return true;
        const auto bounds = pdf::page_object_bounds(object, pdf::ElementKind::GraphicObject);
        if (!bounds || pdf::is_page_background(*bounds, area)) return true;
        if (bounds->left <= x && x <= bounds->right && bounds->bottom <= y && y <= bounds->top) {
            hit = pdf::ObjectHit{index, *bounds};  // the one drawn last wins
        }
        return true;
    });
    return hit;
}

}  // namespace annotations
