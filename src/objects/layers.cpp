// Restacking page objects: computing the new order of a page's object list and applying it, and
// changing the order of a document's page as one undo step.
#include "objects/layers.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "objects/layer_operations.h"
#include "pdf/document.h"
#include "pdf/engine.h"
#include "pdf/page_content.h"
#include "pdf/page_elements.h"
#include "pdf/page_object_insert.h"
#include "pdf/protect.h"

namespace {

std::optional<pdf::Rect> object_box(FPDF_PAGEOBJECT object) {
    float left = 0, bottom = 0, right = 0, top = 0;
    if (object == nullptr || !pdf::engine().FPDFPageObj_GetBounds(object, &left, &bottom, &right, &top)) {
        return std::nullopt;
    }
    return pdf::Rect{left, bottom, right, top};
}

// Strict overlap: boxes that only share an edge do not cover each other.
bool overlaps(const std::optional<pdf::Rect>& a, const std::optional<pdf::Rect>& b) {
    return a && b && a->bottom < b->top && a->left < b->right && a->right > b->left && a->top > b->bottom;
}

}  // namespace

namespace layers {

bool is_identity(const Order& order) {
    for (std::size_t p = 0; p < order.size(); ++p) {
        if (order[p] != p) return false;
    }
    return true;
}

Order compute_order(FPDF_PAGE page, const std::vector<std::uint64_t>& selected, pdf::LayerMove move) {
    const pdf::PdfiumApi& api = pdf::engine();
    const std::size_t n = static_cast<std::size_t>(std::max(api.FPDFPage_CountObjects(page), 0));
    Order identity(n);
    for (std::size_t i = 0; i < n; ++i) identity[i] = i;

    std::vector<bool> marked(n, false);
    for (std::uint64_t index : selected) {
        if (index < n) marked[index] = true;
    }
    Order sel;
    Order rest;
    for (std::size_t i = 0; i < n; ++i) (marked[i] ? sel : rest).push_back(i);
    if (sel.empty()) return identity;

    const auto joined = [](Order first, const Order& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    if (move == pdf::LayerMove::Front) return joined(rest, sel);
    if (move == pdf::LayerMove::Back) return joined(sel, rest);

    // The steps need the boxes; the whole moves pass every object that does not cover the group.
    std::vector<std::optional<pdf::Rect>> boxes(n);
    for (std::size_t i = 0; i < n; ++i) boxes[i] = object_box(api.FPDFPage_GetObject(page, static_cast<int>(i)));
    const auto covers_selection = [&](std::size_t candidate) {
        return std::any_of(sel.begin(), sel.end(), [&](std::uint64_t s) { return overlaps(boxes[candidate], boxes[s]); });
    };
    std::optional<std::size_t> target;
    if (move == pdf::LayerMove::Forward) {
        for (std::size_t i = sel.back() + 1; i < n && !target; ++i) {
            if (covers_selection(i)) target = i;
        }
    } else {
        for (std::size_t i = sel.front(); i-- > 0 && !target;) {
            if (covers_selection(i)) target = i;
        }
    }
    if (!target) return identity;
    Order order;
    order.reserve(n);
    for (std::uint64_t index : rest) {
        if (index == *target && move == pdf::LayerMove::Backward) order.insert(order.end(), sel.begin(), sel.end());
        order.push_back(index);
        if (index == *target && move == pdf::LayerMove::Forward) order.insert(order.end(), sel.begin(), sel.end());
    }
    return order;
}

pdf::Result<Order> apply_order(FPDF_PAGE page, const Order& order) {
    const pdf::PdfiumApi& api = pdf::engine();
    const std::size_t n = order.size();
    Order inverse(n);
    for (std::size_t p = 0; p < n; ++p) inverse[order[p]] = p;
    std::size_t first = 0;
    while (first < n && order[first] == first) ++first;
    if (first == n) return inverse;

    // Only the tail from the first moved position is taken out and put back in its new order.
    // Objects taken out belong to nobody until inserted again: a failure destroys those left
    // (the caller's transaction then puts the page back as it was).
    std::vector<pdf::FreePageObjectHandle> taken(n);
    for (std::size_t i = n; i-- > first;) {
        FPDF_PAGEOBJECT object = api.FPDFPage_GetObject(page, static_cast<int>(i));
        if (object == nullptr || !api.FPDFPage_RemoveObject(page, object)) {
            return pdf::fail(pdf::engine_error("retrait d'un objet de la page"));
        }
        taken[i].reset(object);
    }
    for (std::size_t p = first; p < n; ++p) {
        pdf::FreePageObjectHandle& object = taken[order[p]];
        // The identity transform marks the object changed, so that the content is written anew.
        api.FPDFPageObj_Transform(object.get(), 1, 0, 0, 1, 0, 0);
        if (auto given = pdf::give_to_page(page, std::move(object), "insertion d'un objet dans la page"); !given) {
            return pdf::fail(given.error());
        }
    }
    return inverse;
}

}  // namespace layers

namespace objects {

pdf::Result<std::vector<std::uint64_t>> change_z_order(Document& document, std::size_t page_index,
                                                       const std::vector<std::uint64_t>& objects, pdf::LayerMove move) {
    layers::Order order;
    {
        auto page = document.page(page_index);
        if (!page) return pdf::fail(page.error());
        order = layers::compute_order(page->get(), objects, move);
    }
    if (layers::is_identity(order)) return objects;
    return document.edit(false, [&]() -> pdf::Result<std::vector<std::uint64_t>> {
        // The engine writes each object back into the content stream it came from: a page split
        // over several streams could not change its order across them, so it gets one stream.
        auto bytes = document.snapshot();
        if (!bytes) return pdf::fail(bytes.error());
        auto merged = pdf::merge_page_contents(**bytes, page_index);
        if (!merged) return pdf::fail(merged.error());
        if (*merged) {
            if (auto loaded = document.reload_bytes(std::move(**merged)); !loaded) return pdf::fail(loaded.error());
        }
        return pdf::edit_page_objects(document, page_index, [&](FPDF_PAGE page) -> pdf::Result<std::vector<std::uint64_t>> {
            if (static_cast<std::size_t>(pdf::engine().FPDFPage_CountObjects(page)) != order.size()) {
                return pdf::fail(pdf::engine_error("lecture des objets de la page"));
            }
            auto inverse = layers::apply_order(page, order);
            if (!inverse) return pdf::fail(inverse.error());
            std::vector<std::uint64_t> moved;
            moved.reserve(objects.size());
            for (std::uint64_t index : objects) moved.push_back(index < inverse->size() ? (*inverse)[index] : index);
            return moved;
        });
    });
}

}  // namespace objects
