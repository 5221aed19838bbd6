#include "organise/page_destinations.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/outline.h"

namespace organise {

namespace {

bool is_named(QPDFObjectHandle object, const char* name) { return object.isName() && object.getName() == name; }

// The page an explicit destination names: the first element of its array, or of the /D of a
// destination dictionary. Nothing for a named destination or anything else.
std::optional<QPDFObjGen> explicit_page(QPDFObjectHandle destination) {
    if (destination.isDictionary()) destination = destination.getKey("/D");
    if (!destination.isArray() || destination.getArrayNItems() == 0) return std::nullopt;
    QPDFObjectHandle page = destination.getArrayItem(0);
    if (!page.isIndirect()) return std::nullopt;
    return page.getObjGen();
}

// Where a bookmark, a link or the opening action leads: its /Dest, else the /D of its go-to
// action; null for anything else (a web address, another file).
QPDFObjectHandle destination_of(QPDFObjectHandle holder) {
    if (holder.hasKey("/Dest")) return holder.getKey("/Dest");
    QPDFObjectHandle action = holder.getKey("/A");
    if (action.isDictionary() && is_named(action.getKey("/S"), "/GoTo")) return action.getKey("/D");
    return QPDFObjectHandle::newNull();
}

// The document's named destinations: the catalog's /Dests dictionary (names) and the /Dests name
// tree of its /Names (strings).
class NamedDestinations {
public:
    explicit NamedDestinations(QPDF& q) : root_(q.getRoot()) {
        QPDFObjectHandle names = root_.getKey("/Names");
        QPDFObjectHandle tree = names.isDictionary() ? names.getKey("/Dests") : QPDFObjectHandle::newNull();
        if (tree.isDictionary()) tree_.emplace(tree, q, false);
    }

    // The page a destination leads to, looking named ones up.
    std::optional<QPDFObjGen> page_of(QPDFObjectHandle destination) {
        if (destination.isName()) {
            QPDFObjectHandle dictionary = root_.getKey("/Dests");
            return dictionary.isDictionary() ? explicit_page(dictionary.getKey(destination.getName())) : std::nullopt;
        }
        if (destination.isString() && tree_) {
            QPDFObjectHandle found;
            if (tree_->findObject(destination.getUTF8Value(), found)) return explicit_page(found);
            return std::nullopt;
        }
        return explicit_page(destination);
    }

    // Calls `visit` with each named destination: its key, whether it is a name (else a string of
    // the tree) and the page it leads to.
    template <typename Visit>
    void each(Visit&& visit) {
        QPDFObjectHandle dictionary = root_.getKey("/Dests");
        if (dictionary.isDictionary()) {
            for (const std::string& key : dictionary.getKeys()) visit(key, true, explicit_page(dictionary.getKey(key)));
        }
        if (tree_) {
            for (auto& [key, value] : *tree_) visit(key, false, explicit_page(value));
        }
    }

    void remove(const std::string& key, bool name) {
        if (name) {
            root_.getKey("/Dests").removeKey(key);
        } else if (tree_) {
            tree_->remove(key);
        }
    }

private:
    QPDFObjectHandle root_;
    std::optional<QPDFNameTreeObjectHelper> tree_;
};

// Every bookmark of the outline, then every link of the pages: the dictionaries that may lead to a
// page. The outline may loop or nest without end: each item is visited once, to a bounded depth.
std::vector<QPDFObjectHandle> destination_holders(QPDF& q) {
    std::vector<QPDFObjectHandle> holders;
    QPDFObjectHandle outlines = q.getRoot().getKey("/Outlines");
    std::vector<std::pair<QPDFObjectHandle, std::size_t>> pending;
    if (outlines.isDictionary()) pending.emplace_back(outlines.getKey("/First"), 1);
    std::set<QPDFObjGen> seen;
    while (!pending.empty() && holders.size() < pdf::kOutlineMaxEntries) {
        auto [item, depth] = pending.back();
        pending.pop_back();
        if (!item.isDictionary() || (item.isIndirect() && !seen.insert(item.getObjGen()).second)) continue;
        holders.push_back(item);
        pending.emplace_back(item.getKey("/Next"), depth);
        if (depth < pdf::kOutlineMaxDepth) pending.emplace_back(item.getKey("/First"), depth + 1);
    }
    for (QPDFObjectHandle page : q.getAllPages()) {
        QPDFObjectHandle annots = page.getKey("/Annots");
        if (!annots.isArray()) continue;
        for (QPDFObjectHandle annotation : annots.aitems()) {
            if (annotation.isDictionary() && is_named(annotation.getKey("/Subtype"), "/Link")) holders.push_back(annotation);
        }
    }
    return holders;
}

bool leads_to(NamedDestinations& names, QPDFObjectHandle destination, const std::set<QPDFObjGen>& pages) {
    const auto page = names.page_of(destination);
    return page && pages.contains(*page);
}

}  // namespace

bool leads_to_any(QPDF& document, const std::set<QPDFObjGen>& pages) {
    NamedDestinations names(document);
    for (QPDFObjectHandle holder : destination_holders(document)) {
        if (leads_to(names, destination_of(holder), pages)) return true;
    }
    QPDFObjectHandle opening = document.getRoot().getKey("/OpenAction");
    if (leads_to(names, opening.isDictionary() ? destination_of(opening) : opening, pages)) return true;
    bool named = false;
    names.each([&](const std::string&, bool, std::optional<QPDFObjGen> page) { named |= page && pages.contains(*page); });
    return named;
}

void forget_destinations_to(QPDF& document, const std::set<QPDFObjGen>& pages) {
    NamedDestinations names(document);
    // Everything is looked up before anything changes: a bookmark may lead there by a name that
    // is itself about to go.
    std::vector<QPDFObjectHandle> stripped;
    for (QPDFObjectHandle holder : destination_holders(document)) {
        if (leads_to(names, destination_of(holder), pages)) stripped.push_back(holder);
    }
    QPDFObjectHandle root = document.getRoot();
    QPDFObjectHandle opening = root.getKey("/OpenAction");
    const bool opens_there = leads_to(names, opening.isDictionary() ? destination_of(opening) : opening, pages);
    std::vector<std::pair<std::string, bool>> doomed_names;
    names.each([&](const std::string& key, bool name, std::optional<QPDFObjGen> page) {
        if (page && pages.contains(*page)) doomed_names.emplace_back(key, name);
    });

    for (QPDFObjectHandle holder : stripped) {
        holder.removeKey("/Dest");
        holder.removeKey("/A");
    }
    if (opens_there) root.removeKey("/OpenAction");
    for (const auto& [key, name] : doomed_names) names.remove(key, name);
}

}  // namespace organise
