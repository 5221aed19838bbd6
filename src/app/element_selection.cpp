// The selection of page elements: what a click hits, what the selection holds as a list of
// elements, and the setters that replace or extend the multi-element selection. Page-object
// selections count only at the generation they were made at; a stale one is ignored as if it were
// none.
#include "app/app_state.h"

#include <algorithm>

#include <fmt/format.h>

#include "annotations/annotation_types.h"
#include "annotations/element_bounds.h"
#include "objects/object_reads.h"
#include "text/text_block_operations.h"

namespace app {

namespace {

pdf::Rect union_of(const std::vector<pdf::Rect>& rects) {
    pdf::Rect bounds = rects.front();
    for (const pdf::Rect& r : rects) {
        bounds.left = std::min(bounds.left, r.left);
        bounds.bottom = std::min(bounds.bottom, r.bottom);
        bounds.right = std::max(bounds.right, r.right);
        bounds.top = std::max(bounds.top, r.top);
    }
    return bounds;
}

}  // namespace

// The parts of the selection that are current (made at the document's generation), or null.
const SelectedImage* AppState::current_image() const {
    return work.selected_image && work.selected_image->generation == doc.generation() ? &*work.selected_image : nullptr;
}

const ObjectSelection* AppState::current_object_selection() const {
    return work.object_selection && work.object_selection->generation == doc.generation() ? &*work.object_selection : nullptr;
}

const pdf::TextBlock* AppState::current_text_block() const {
    return work.selected_text_block && work.selected_text_block->generation == doc.generation() ? &*work.selected_text_block : nullptr;
}

// The image, paragraph or graphic object under a page point, tried in that order, each only
// when the selection filter allows its kind; a picker that fails counts as no hit.
PageHit AppState::hit_test(std::uint64_t page, float x, float y) const {
    if (allows(tools.selection_filter, ElementKind::Image)) {
        if (auto image = objects::image_at(doc, page, x, y, tools.selection_filter == SelectionFilter::Images); image && *image) {
            return ImageHit{**image};
        }
    }
    if (allows(tools.selection_filter, ElementKind::TextBlock)) {
        if (auto block = text::text_block_at(doc, page, x, y); block && *block) return std::move(**block);
    }
    if (allows(tools.selection_filter, ElementKind::GraphicObject)) {
        if (auto object = annotations::object_at(doc, page, x, y); object && *object) return GraphicHit{**object};
    }
    return std::monostate{};
}

// What the selection holds, as page elements with their bounds: the multi-element selection,
// else the selected annotation, else the selected image, else the text block's objects.
CollectedSelection AppState::collect_selection() const {
    if (const ObjectSelection* group = current_object_selection()) {
        CollectedSelection collected{group->page, {}};
        const std::size_t n = std::min(group->elements.size(), group->rects.size());
        for (std::size_t i = 0; i < n; ++i) collected.elements.push_back({group->elements[i], group->rects[i]});
        return collected;
    }
    if (const auto annotation = selected_annotation()) {
        return {view.selected_annotation->page,
                {{{pdf::ElementRefKind::Annotation, annotation->index}, annotation->rect}}};
    }
    if (const SelectedImage* image = current_image()) {
        return {image->page, {{{pdf::ElementRefKind::PageObject, image->object}, image->rect}}};
    }
    // A text block is collected only at its own generation: after a change its object indices
    // name other objects, which a cut would then delete.
    if (const pdf::TextBlock* block = current_text_block()) return {block->page, text_block_elements(*block)};
    return {view.current_page, {}};
}

// What the arrow keys act on, if anything.
std::optional<SelectionTarget> AppState::selection_target() const {
    if (const ObjectSelection* group = current_object_selection()) {
        return SelectionTarget{group->bounds, group->page, true, 0};
    }
    if (const SelectedImage* image = current_image()) {
        const auto angle = objects::image_angle(doc, image->page, image->object);
        return SelectionTarget{image->rect, image->page, true, angle ? *angle : 0.0f};
    }
    if (const auto annotation = selected_annotation(); annotation && !annotation->form) {
        return SelectionTarget{annotation->rect, view.selected_annotation->page, annotation->editable,
                               annotation->rotation};
    }
    if (const pdf::TextBlock* block = current_text_block()) {
        const auto angle =
            block->object_indices.empty() ? pdf::Result<float>(0.0f) : objects::object_angle(doc, block->page, block->object_indices.front());
        return SelectionTarget{block->bounds, block->page, true, angle ? *angle : 0.0f};
    }
    return std::nullopt;
}

// Makes the elements the multi-element selection of `page` (none for an empty list); the other
// selections go and `page` becomes current.
void AppState::set_object_selection(std::uint64_t page, std::vector<pdf::ElementBounds> elements) {
    view.selected_annotation.reset();
    work.selected_image.reset();
    work.selected_text_block.reset();
    view.current_page = page;
    if (elements.empty()) {
        work.object_selection.reset();
        return;
    }
    ObjectSelection selection;
    selection.page = page;
    selection.generation = doc.generation();
    for (pdf::ElementBounds& element : elements) {
        selection.elements.push_back(element.element);
        selection.rects.push_back(element.rect);
    }
    selection.bounds = union_of(selection.rects);
    work.object_selection = std::move(selection);
}

// The same from references: those whose element is gone are left out.
void AppState::select_objects(std::uint64_t page, std::vector<pdf::ElementRef> elements) {
    auto found = annotations::element_rects(doc, page, elements);
    set_object_selection(page, found ? std::move(*found) : std::vector<pdf::ElementBounds>{});
}

// Adds the elements to the multi-element selection, or takes them out when all of them were
// in it already; a selection on another page is started afresh. Says how many are selected.
void AppState::extend_selection(std::uint64_t page, std::vector<pdf::ElementBounds> added) {
    CollectedSelection start = collect_selection();
    std::vector<pdf::ElementBounds> list = start.page == page ? std::move(start.elements) : std::vector<pdf::ElementBounds>{};
    const auto in = [](const std::vector<pdf::ElementBounds>& from, const pdf::ElementRef& element) {
        return std::any_of(from.begin(), from.end(), [&](const pdf::ElementBounds& e) { return e.element == element; });
    };
    const bool all_selected = !added.empty() && std::all_of(added.begin(), added.end(), [&](const pdf::ElementBounds& e) {
        return in(list, e.element);
    });
    if (all_selected) {
        // A repeated modifier click on a selected element takes it out.
        std::erase_if(list, [&](const pdf::ElementBounds& e) { return in(added, e.element); });
    } else {
        for (pdf::ElementBounds& element : added) {
            if (!in(list, element.element)) list.push_back(element);
        }
    }
    const std::size_t count = list.size();
    set_object_selection(page, std::move(list));
    set_status_string(fmt::format("{} élément(s) sélectionné(s).", count));
}

// Makes an image the single selected image; the other selections go.
void AppState::select_image(std::uint64_t page, const pdf::ObjectHit& image) {
    view.selected_annotation.reset();
    work.selected_text_block.reset();
    work.object_selection.reset();
    work.selected_image = SelectedImage{image.rect, page, image.index, doc.generation()};
}

// Makes a paragraph the selected text block; the other selections go.
void AppState::select_text_block(pdf::TextBlock block) {
    view.selected_annotation.reset();
    work.selected_image.reset();
    work.object_selection.reset();
    work.selected_text_block = std::move(block);
}

// The block's page objects with their rectangles (those that cannot be measured left out).
std::vector<pdf::ElementBounds> AppState::text_block_elements(const pdf::TextBlock& block) const {
    std::vector<pdf::ElementBounds> elements;
    for (const std::uint64_t object : block.object_indices) {
        if (auto rect = annotations::element_rect(doc, block.page, pdf::ElementRefKind::PageObject, object)) {
            elements.push_back({{pdf::ElementRefKind::PageObject, object}, *rect});
        }
    }
    return elements;
}

}  // namespace app
