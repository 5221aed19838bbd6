// Finding one page in a parse of the current state without reading every page dictionary.
//
// qpdf's page list reads every page of the file (about 20 µs a page), which made each edit of a
// large document pay for all its pages twice over (protection, then font pruning). Between two
// edits the page tree rarely changes: its inner nodes are remembered with their kids, and when
// those nodes still hold exactly the same kids the page list is the same as before, so the page is
// taken by its remembered object id. Anything unusual (a page tree qpdf had to mend, a direct or
// repeated kid, another revision) takes the full walk.

#include <set>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/document.h"

namespace {

using Id = std::pair<int, int>;

Id id_of(QPDFObjectHandle object) { return {object.getObjectID(), object.getGeneration()}; }

QPDFObjectHandle object_with_id(QPDF& q, const Id& id) { return q.getObjectByID(id.first, id.second); }

// The kids of a page-tree node as object ids; nothing when one of them is not an indirect object.
std::optional<std::vector<Id>> kid_ids(QPDFObjectHandle node) {
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (!kids.isArray()) return std::nullopt;
    std::vector<Id> ids;
    for (QPDFObjectHandle kid : kids.aitems()) {
        if (!kid.isIndirect()) return std::nullopt;
        ids.push_back(id_of(kid));
    }
    return ids;
}

// The inner nodes of the tree under `node`, in walk order, by the rule qpdf's page list follows
// (a kid with /Kids is a node, any other kid a page); false on anything that rule would mend.
bool collect_nodes(QPDFObjectHandle node, std::set<Id>& visited, std::size_t& pages,
                   std::vector<std::pair<Id, std::vector<Id>>>& nodes) {
    if (!node.isIndirect() || !node.isDictionary() || !visited.insert(id_of(node)).second) return false;
    auto ids = kid_ids(node);
    if (!ids) return false;
    nodes.emplace_back(id_of(node), *ids);
    for (QPDFObjectHandle kid : node.getKey("/Kids").aitems()) {
        if (!kid.isDictionary()) return false;
        if (kid.hasKey("/Kids")) {
            if (!collect_nodes(kid, visited, pages, nodes)) return false;
        } else {
            ++pages;
        }
    }
    return true;
}

}  // namespace

std::optional<QPDFObjectHandle> Document::current_page_object(QPDF& q, std::size_t index) const {
    PageTreeMemo& memo = page_tree_.value;
    if (page_tree_.key == revision_ && !memo.nodes.empty()) {
        QPDFObjectHandle root = q.getRoot().getKey("/Pages");
        bool same = root.isIndirect() && id_of(root) == memo.nodes.front().first;
        for (std::size_t i = 0; same && i < memo.nodes.size(); ++i) {
            QPDFObjectHandle node = object_with_id(q, memo.nodes[i].first);
            same = node.isDictionary() && kid_ids(node) == memo.nodes[i].second;
        }
        if (same && index < memo.pages.size()) {
            QPDFObjectHandle page = object_with_id(q, memo.pages[index]);
            if (page.isDictionary() && !page.hasKey("/Kids")) return page;
        }
    }

    // The full walk, remembered when qpdf mended nothing on the way.
    const std::size_t warnings = q.numWarnings();
    const std::vector<QPDFObjectHandle>& pages = q.getAllPages();
    PageTreeMemo walked;
    std::set<Id> visited;
    std::size_t leaves = 0;
    if (q.numWarnings() == warnings && collect_nodes(q.getRoot().getKey("/Pages"), visited, leaves, walked.nodes) &&
        leaves == pages.size()) {
        for (const QPDFObjectHandle& page : pages) walked.pages.push_back(id_of(page));
    } else {
        walked = {};
    }
    page_tree_ = {revision_, std::move(walked)};
    if (index >= pages.size()) return std::nullopt;
    return pages[index];
}
