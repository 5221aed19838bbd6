#include "pdf/page_tree_repair.h"

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <qpdf/QPDF.hh>

#include "pdf/object_model.h"

namespace pdf {

namespace {

// Deeper trees are flattened: readers walk them recursively, and no real file nests this far.
constexpr std::size_t kMaxDepth = 256;

constexpr std::array<const char*, 4> kInheritable = {"/Resources", "/MediaBox", "/CropBox", "/Rotate"};

// The values of the inheritable attributes in force at a node, by their place in kInheritable.
using Inherited = std::array<QPDFObjectHandle, kInheritable.size()>;

Inherited inherit(const Inherited& outer, QPDFObjectHandle node) {
    Inherited inner = outer;
    for (std::size_t i = 0; i < kInheritable.size(); ++i) {
        if (node.hasKey(kInheritable[i])) inner[i] = node.getKey(kInheritable[i]);
    }
    return inner;
}

bool is_node(QPDFObjectHandle kid) { return kid.getKey("/Kids").isArray(); }

struct ReachedPage {
    QPDFObjectHandle page;
    Inherited inherited;
    bool repeated = false;  // listed before: one page object cannot have two places
};

// What a walk of the tree found: every page reachable once, in order, and whether the tree is
// one the engine reads as it stands.
struct TreeWalk {
    std::vector<ReachedPage> pages;
    bool sound = true;
};

// A kid to look at, with the attributes it inherits from the node that lists it.
struct Kid {
    QPDFObjectHandle object;
    Inherited inherited;
};

std::vector<Kid> kids_of(QPDFObjectHandle node, const Inherited& inherited) {
    std::vector<Kid> kids;
    for (QPDFObjectHandle kid : node.getKey("/Kids").getArrayAsVector()) kids.push_back({kid, inherited});
    return kids;
}

TreeWalk walk_tree(QPDFObjectHandle root) {
    struct Frame {
        QPDFObjectHandle node;
        std::vector<Kid> kids;
        std::size_t next = 0;
        std::size_t first_page = 0;  // the node's pages are those reached since
    };
    TreeWalk walk;
    std::set<QPDFObjGen> nodes{root.getObjGen()};
    std::set<QPDFObjGen> pages;
    std::vector<Frame> stack;
    stack.push_back({root, kids_of(root, inherit({}, root)), 0, 0});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.kids.size()) {
            QPDFObjectHandle count = frame.node.getKey("/Count");
            const std::size_t reached = walk.pages.size() - frame.first_page;
            if (!count.isInteger() || count.getIntValue() != static_cast<long long>(reached)) walk.sound = false;
            stack.pop_back();
            continue;
        }
        Kid kid = frame.kids[frame.next++];
        if (!kid.object.isDictionary()) {
            walk.sound = false;
            continue;
        }
        // Kids must be objects of their own that name their node as /Parent.
        QPDFObjectHandle parent = kid.object.getKey("/Parent");
        if (!kid.object.isIndirect() || !parent.isIndirect() || parent.getObjGen() != frame.node.getObjGen()) {
            walk.sound = false;
        }
        if (is_node(kid.object)) {
            // A node met again lists itself or an ancestor (a loop), or is shared: walked once.
            if (kid.object.isIndirect() && !nodes.insert(kid.object.getObjGen()).second) {
                walk.sound = false;
                continue;
            }
            std::vector<Kid> grandchildren = kids_of(kid.object, inherit(kid.inherited, kid.object));
            if (stack.size() >= kMaxDepth) {
                // Too deep to walk further down: its kids are taken here, in their place.
                walk.sound = false;
                frame.kids.insert(frame.kids.begin() + static_cast<std::ptrdiff_t>(frame.next),
                                  grandchildren.begin(), grandchildren.end());
                continue;
            }
            stack.push_back({kid.object, std::move(grandchildren), 0, walk.pages.size()});
            continue;
        }
        // A page listed twice is shown twice, as every reader shows it; a rebuilt tree lists a copy.
        const bool repeated = kid.object.isIndirect() && !pages.insert(kid.object.getObjGen()).second;
        walk.pages.push_back({kid.object, inherit(kid.inherited, kid.object), repeated});
    }
    return walk;
}

// The attributes a page inherits through its /Parent chain, the nearest node first.
Inherited inherited_through_parents(QPDFObjectHandle page) {
    std::vector<QPDFObjectHandle> chain;
    std::set<QPDFObjGen> seen;
    for (QPDFObjectHandle node = page.getKey("/Parent"); node.isDictionary() && chain.size() < kMaxDepth;
         node = node.getKey("/Parent")) {
        if (node.isIndirect() && !seen.insert(node.getObjGen()).second) break;
        chain.push_back(node);
    }
    Inherited inherited;
    for (auto node = chain.rbegin(); node != chain.rend(); ++node) inherited = inherit(inherited, *node);
    return inherit(inherited, page);
}

// Every /Type /Page object of the file, in the order of their object numbers: what a tree that
// reaches none of them still holds, as the readers that rebuild such files find it.
std::vector<ReachedPage> loose_pages(QPDF& q) {
    std::vector<ReachedPage> pages;
    for (QPDFObjectHandle object : q.getAllObjects()) {
        if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/Page") || is_node(object)) continue;
        pages.push_back({object, inherited_through_parents(object), false});
    }
    return pages;
}

}  // namespace

bool rebuild_broken_page_tree(QPDF& q) {
    QPDFObjectHandle root = q.getRoot().getKey("/Pages");
    if (!root.isIndirect() || !root.isDictionary() || !is_node(root)) return false;
    TreeWalk walk = walk_tree(root);
    if (walk.sound && !root.hasKey("/Parent")) return false;
    if (walk.pages.empty()) walk.pages = loose_pages(q);

    QPDFObjectHandle kids = QPDFObjectHandle::newArray();
    for (ReachedPage& reached : walk.pages) {
        QPDFObjectHandle page = reached.page.isIndirect() && !reached.repeated
                                    ? reached.page
                                    : q.makeIndirectObject(reached.page.shallowCopy());
        for (std::size_t i = 0; i < kInheritable.size(); ++i) {
            if (!page.hasKey(kInheritable[i]) && reached.inherited[i].isInitialized()) {
                page.replaceKey(kInheritable[i], reached.inherited[i]);
            }
        }
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/Parent", root);
        kids.appendItem(page);
    }
    root.removeKey("/Parent");
    root.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
    root.replaceKey("/Kids", kids);
    root.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(walk.pages.size())));
    q.updateAllPagesCache();
    return true;
}

std::optional<Bytes> rebuild_broken_page_tree(const Bytes& file) {
    std::optional<Bytes> rebuilt;
    auto done = read_pdf(file, [&](QPDF& q) -> Status {
        // A file qpdf had to reconstruct is the recovery's to mend, as a whole.
        if (q.anyWarnings()) return {};
        if (rebuild_broken_page_tree(q)) rebuilt = write_pdf(q, file.size());
        return {};
    });
    if (!done) return std::nullopt;
    return rebuilt;
}

}  // namespace pdf
