/*
 * Removes annotations in two stages joined by a set of object identifiers. remove_page_annotations
 * thins out one page's /Annots and adds to the set; finish_removal then walks the document's
 * objects, erasing what the removed dictionaries said and cutting links that name them. The set
 * must be complete before the second stage, which runs over the document and not page by page.
 * Dictionaries written directly in /Annots have no identifier, so they travel in a separate list
 * and are only scrubbed.
 */
#include "annotations/annotation_removal.h"

#include <algorithm>
#include <cmath>

namespace pdf {

namespace {

// Depth limit: crafted files can nest fields without end (a loop is caught by the visited set).
constexpr int kMaxFieldDepth = 64;

// Direct objects have no identifier of their own, so they never match the set.
bool is_removed(QPDFObjectHandle object, const RemovedSet& removed) {
    return object.isIndirect() && removed.contains(object.getObjGen());
}

// What an annotation said must not outlive it in an object something else still holds (a reply's
// /IRT, a structure element): the text, the rich text and the appearance that draws it.
void scrub(QPDFObjectHandle dictionary) {
    // An identifier in the set may resolve to null, for example a /Popup naming an object that
    // does not exist; there is nothing to erase then.
    if (!dictionary.isDictionary()) return;
    for (const char* key : {"/Contents", "/RC", "/AP"}) dictionary.removeKey(key);
}

bool is_reference_to_removed(QPDFObjectHandle item, const RemovedSet& removed) {
    // Kids may also be plain integers, the marked-content numbers, and those are never cut.
    if (!item.isDictionary()) return false;
    QPDFObjectHandle type = item.getKey("/Type");
    return type.isName() && type.getName() == "/OBJR" && is_removed(item.getKey("/Obj"), removed);
}

// A structure element's /K without the object references to removed annotations.
void cut_structure_references(QPDFObjectHandle element, const RemovedSet& removed) {
    // /K holds either one kid or an array of them. Nested elements are not descended into here, as
    // finish_removal calls this for each indirect dictionary that has a /K.
    QPDFObjectHandle kids = element.getKey("/K");
    if (kids.isArray()) {
        std::vector<QPDFObjectHandle> kept;
        bool cut = false;
        for (QPDFObjectHandle kid : kids.getArrayAsVector()) {
            if (is_reference_to_removed(kid, removed)) {
                cut = true;
            } else {
                kept.push_back(kid);
            }
        }
        // Refilling the array object keeps a shared reference to it valid. If every kid was cut,
        // an empty array stays.
        if (cut) kids.setArrayFromVector(kept);
    } else if (is_reference_to_removed(kids, removed)) {
        element.removeKey("/K");
    }
}

QPDFObjectHandle without_removed(QPDFObjectHandle array, const RemovedSet& removed) {
    std::vector<QPDFObjectHandle> kept;
    for (QPDFObjectHandle item : array.getArrayAsVector()) {
        if (!is_removed(item, removed)) kept.push_back(item);
    }
    return QPDFObjectHandle::newArray(kept);
}

// Goes depth first, since a field's fate depends on its kids. With kids A and B, removing A leaves
// /Kids as [B]; removing both empties the list and the field is dropped from its parent's list
// too.
QPDFObjectHandle prune_fields(QPDFObjectHandle list, const RemovedSet& removed,
                              std::set<QPDFObjGen>& visited, int depth) {
    std::vector<QPDFObjectHandle> kept;
    for (QPDFObjectHandle item : list.getArrayAsVector()) {
        if (!item.isIndirect()) {
            kept.push_back(item);
            continue;
        }
        const QPDFObjGen id = item.getObjGen();
        // Tested before the visited set, so a removed widget is dropped from each list that is
        // examined, even if it is named twice.
        if (removed.contains(id)) continue;
        // Whatever cannot be explored further is kept, not dropped. The insertion stands last in
        // the condition, so only a dictionary within the depth limit is marked as visited.
        if (!item.isDictionary() || depth >= kMaxFieldDepth || !visited.insert(id).second) {
            kept.push_back(item);
            continue;
        }
        QPDFObjectHandle kids = item.getKey("/Kids");
        // A /Kids that was empty from the start must be settled here; further down, an empty
        // result means that all kids were removed.
        if (!kids.isArray() || kids.getArrayNItems() == 0) {
            kept.push_back(item);
            continue;
        }
        QPDFObjectHandle survivors = prune_fields(kids, removed, visited, depth + 1);
        if (survivors.getArrayNItems() == 0) continue;  // every widget of the field went
        // Pruning only takes items away, so equal counts mean an unchanged list. Changes deeper in
        // the tree were already made on the kids themselves.
        if (survivors.getArrayNItems() != kids.getArrayNItems()) item.replaceKey("/Kids", survivors);
        kept.push_back(item);
    }
    return QPDFObjectHandle::newArray(kept);
}

}  // namespace

std::optional<QPDFObjGen> popup_ref(QPDFObjectHandle annotation) {
    if (!annotation.isDictionary()) return std::nullopt;
    QPDFObjectHandle popup = annotation.getKey("/Popup");
    if (!popup.isIndirect()) return std::nullopt;
    return popup.getObjGen();
}

bool rect_meets_zones(QPDFObjectHandle annotation, std::span<const Rect> zones) {
    if (!annotation.isDictionary()) return false;
    QPDFObjectHandle rect = annotation.getKey("/Rect");
    // Only a rectangle given in place counts: one behind a reference is too odd to trust.
    if (rect.isIndirect() || !rect.isArray()) return false;
    std::vector<float> numbers;
    for (QPDFObjectHandle item : rect.getArrayAsVector()) {
        // Elements that are not numbers are skipped, and the count is checked on what remains.
        if (item.isNumber()) numbers.push_back(static_cast<float>(item.getNumericValue()));
    }
    if (numbers.size() != 4) return false;
    // fmin and fmax take the other operand when one is NaN.
    const float left = std::fmin(numbers[0], numbers[2]);
    // The corners may come in either order: [200 50 100 80] gives left 100, right 200, bottom 50
    // and top 80.
    const float right = std::fmax(numbers[0], numbers[2]);
    const float bottom = std::fmin(numbers[1], numbers[3]);
    const float top = std::fmax(numbers[1], numbers[3]);
    return std::any_of(zones.begin(), zones.end(), [&](const Rect& zone) {
        // A side that is still NaN makes its comparison false, so such a rectangle meets no zone.
        return left < zone.right && right > zone.left && bottom < zone.top && top > zone.bottom;
    });
}

bool remove_page_annotations(QPDFObjectHandle page, const AnnotationFilter& goes, RemovedSet& removed,
                             std::vector<QPDFObjectHandle>& removed_inline) {
    if (!page.isDictionary()) return false;
    QPDFObjectHandle annots = page.getKey("/Annots");
    if (!annots.isArray()) return false;

    std::vector<QPDFObjectHandle> items = annots.getArrayAsVector();
    std::vector<bool> leaves(items.size(), false);
    RemovedSet popups;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The filter is called only with dictionaries, and with positions in the original array,
        // because nothing is taken out until all the marking is done.
        if (!items[i].isDictionary() || !goes(i, items[i])) continue;
        leaves[i] = true;
        if (auto popup = popup_ref(items[i])) popups.insert(*popup);
    }
    // A pop-up shows its parent's text: it goes with its parent.
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A second pass is needed because a pop-up may stand before its parent in the array.
        if (is_removed(items[i], popups)) leaves[i] = true;
    }
    // Nothing has been written so far, so a page without a match keeps its array and adds nothing
    // to the set.
    if (std::find(leaves.begin(), leaves.end(), true) == leaves.end()) return false;

    std::vector<QPDFObjectHandle> kept;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!leaves[i]) {
            kept.push_back(items[i]);
        } else if (items[i].isIndirect()) {
            removed.insert(items[i].getObjGen());
        } else {
            removed_inline.push_back(items[i]);
        }
    }
    // Pop-ups are added even when this page's array does not list them, so finish_removal scrubs
    // and unlinks them as well.
    removed.insert(popups.begin(), popups.end());
    if (annots.isIndirect()) {
        annots.setArrayFromVector(kept);  // the page keeps its reference to the array object
    } else {
        page.replaceKey("/Annots", QPDFObjectHandle::newArray(kept));
    }
    return true;
}

QPDFObjectHandle prune_field_tree(QPDF& document, QPDFObjectHandle list, const RemovedSet& removed) {
    // Starts empty for each call, so it guards one walk of the tree and carries nothing over to
    // the next.
    std::set<QPDFObjGen> visited;
    (void)document;  // fields are reached through their handles
    return prune_fields(list, removed, visited, 0);
}

void finish_removal(QPDF& document, const RemovedSet& removed, const std::vector<QPDFObjectHandle>& removed_inline) {
    for (QPDFObjectHandle dictionary : removed_inline) scrub(dictionary);
    for (const QPDFObjGen& id : removed) scrub(document.getObject(id));

    for (QPDFObjectHandle object : document.getAllObjects()) {
        if (!object.isDictionary()) continue;  // streams hold no annotation links
        if (is_removed(object.getKey("/Popup"), removed)) object.removeKey("/Popup");
        // /K also occurs outside the structure tree, as an integer in fax filter parameters for
        // instance; such values pass through unchanged because only /OBJR dictionaries are cut.
        if (object.hasKey("/K")) cut_structure_references(object, removed);
    }

    QPDFObjectHandle form = document.getRoot().getKey("/AcroForm");
    if (!form.isDictionary()) return;
    QPDFObjectHandle fields = form.getKey("/Fields");
    // The top-level list is stored as a new direct array even when nothing was cut.
    if (fields.isArray()) form.replaceKey("/Fields", prune_field_tree(document, fields, removed));
    QPDFObjectHandle order = form.getKey("/CO");
    // /CO is a flat list of references, so it is filtered by identifier without descending into
    // kids.
    if (order.isArray()) form.replaceKey("/CO", without_removed(order, removed));
}

}  // namespace pdf
