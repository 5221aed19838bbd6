#include "organise/bookmarks.h"

#include <set>

#include <qpdf/QPDFObjGen.hh>

#include "pdf/document.h"
#include "pdf/object_model.h"
#include "pdf/outline.h"
#include "pdf/pdf_strings.h"
#include "pdf/unicode_space.h"

// The outline: listed through the engine, extended through the object model (one edit
// transaction per added bookmark). Files may link outline items in cycles; every walk here keeps
// the items it passed and stops when it meets one again.

namespace {

pdf::AppError parent_not_found() { return pdf::AppError::message("Signet parent introuvable."); }

pdf::AppError not_a_dictionary(std::string_view what) {
    return pdf::AppError::from_object_model(fmt::format("{} n'est pas un dictionnaire", what));
}

// The outline item a link (/First, /Next) leads to: it must be a reference, met for the first time
// in this walk.
pdf::Result<QPDFObjectHandle> follow_link(QPDFObjectHandle node, std::string_view key, std::set<QPDFObjGen>& seen) {
    QPDFObjectHandle next = node.getKey(std::string(key));
    if (!next.isIndirect() || !seen.insert(next.getObjGen()).second) return pdf::fail(parent_not_found());
    if (!next.isDictionary()) return pdf::fail(not_a_dictionary("un signet du chemin"));
    return next;
}

// The outline root of the catalog, made indirect when it is not. A direct dictionary keeps its
// entries (a file may hold its whole outline there); anything else starts an empty root.
pdf::Result<QPDFObjectHandle> outline_root(QPDF& q, QPDFObjectHandle catalog) {
    QPDFObjectHandle outlines = catalog.getKey("/Outlines");
    if (outlines.isIndirect()) {
        if (!outlines.isDictionary()) return pdf::fail(not_a_dictionary("la racine des signets"));
        return outlines;
    }
    QPDFObjectHandle root = outlines.isDictionary()
                                ? q.makeIndirectObject(outlines.shallowCopy())
                                : q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    catalog.replaceKey("/Outlines", root);
    return root;
}

// The last child of `parent`: its /Last, or, when that is missing or broken, the end of the chain
// that starts at /First (a file without /Last still has children that must stay). Items already
// `seen` on the way down (the ancestors) are never children. Nothing for a parent without children.
std::optional<QPDFObjectHandle> last_child(QPDFObjectHandle parent, std::set<QPDFObjGen> seen) {
    const auto usable = [&](QPDFObjectHandle node) {
        return node.isIndirect() && node.isDictionary() && !seen.contains(node.getObjGen());
    };
    QPDFObjectHandle last = parent.getKey("/Last");
    if (usable(last)) return last;
    QPDFObjectHandle node = parent.getKey("/First");
    if (!usable(node)) return std::nullopt;
    seen.insert(node.getObjGen());
    for (QPDFObjectHandle next = node.getKey("/Next"); usable(next); next = node.getKey("/Next")) {
        seen.insert(next.getObjGen());
        node = next;
    }
    return node;
}

// A closed item (negative count) hides its descendants: its count grows away from zero.
void count_new_child(QPDFObjectHandle parent) {
    QPDFObjectHandle count = parent.getKey("/Count");
    long long value = 1;
    if (count.isInteger()) value = count.getIntValue() >= 0 ? count.getIntValue() + 1 : count.getIntValue() - 1;
    parent.replaceKey("/Count", QPDFObjectHandle::newInteger(value));
}

// An open ancestor counts every visible descendant; a closed one's count stays as it is.
void count_new_descendant(QPDFObjectHandle ancestor) {
    QPDFObjectHandle count = ancestor.getKey("/Count");
    if (count.isInteger() && count.getIntValue() < 0) return;
    ancestor.replaceKey("/Count", QPDFObjectHandle::newInteger(count.isInteger() ? count.getIntValue() + 1 : 1));
}

pdf::Status add_outline_item(QPDF& q, std::size_t page, const std::string& title,
                             const std::vector<std::size_t>& parent_path) {
    const std::vector<QPDFObjectHandle>& pages = q.getAllPages();
    if (page >= pages.size()) return pdf::fail(pdf::AppError::format("Page {} introuvable.", page + 1));
    QPDFObjectHandle target = pages[page];

    QPDFObjectHandle root_ref = q.getTrailer().getKey("/Root");
    if (!root_ref.isIndirect()) return pdf::fail(pdf::AppError::from_object_model("/Root n'est pas une référence"));
    if (!root_ref.isDictionary()) return pdf::fail(not_a_dictionary("le catalogue"));
    auto root = outline_root(q, root_ref);
    if (!root) return pdf::fail(root.error());

    // Walk down the path; the ancestors are remembered to update their counts afterwards.
    std::vector<QPDFObjectHandle> chain;
    std::set<QPDFObjGen> seen{root->getObjGen()};
    QPDFObjectHandle parent = *root;
    for (std::size_t position : parent_path) {
        auto node = follow_link(parent, "/First", seen);
        for (std::size_t k = 0; node && k < position; ++k) node = follow_link(*node, "/Next", seen);
        if (!node) return pdf::fail(node.error());
        chain.push_back(*node);
        parent = *node;
    }

    std::optional<QPDFObjectHandle> previous = last_child(parent, seen);

    QPDFObjectHandle item = QPDFObjectHandle::newDictionary();
    const pdf::Bytes title_bytes = pdf::utf16be_with_bom(title);
    item.replaceKey("/Title", QPDFObjectHandle::newString(std::string(pdf::as_chars(title_bytes))));
    item.replaceKey("/Parent", parent);
    item.replaceKey("/Dest", QPDFObjectHandle::newArray({target, QPDFObjectHandle::newName("/XYZ"),
                                                         QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull(),
                                                         QPDFObjectHandle::newNull()}));
    if (previous) item.replaceKey("/Prev", *previous);
    item = q.makeIndirectObject(item);

    if (previous) {
        previous->replaceKey("/Next", item);
    } else {
        parent.replaceKey("/First", item);
    }
    parent.replaceKey("/Last", item);

    count_new_child(parent);
    if (!chain.empty()) {
        chain.pop_back();  // the parent itself, counted above
        for (auto ancestor = chain.rbegin(); ancestor != chain.rend(); ++ancestor) count_new_descendant(*ancestor);
        count_new_descendant(*root);
    }
    return {};
}

}  // namespace

namespace organise {

std::vector<pdf::OutlineEntry> bookmarks(const Document& document) {
    return pdf::collect_document_outline(document.handle());
}

pdf::Status add_bookmark(Document& document, std::size_t page, std::string_view title,
                         const std::optional<std::vector<std::size_t>>& parent) {
    const std::string trimmed(pdf::trim_unicode_space(title));
    if (trimmed.empty()) return pdf::fail(pdf::AppError::message("Le titre du signet est vide."));
    if (page >= document.page_count()) return pdf::fail(pdf::AppError::format("Page {} inexistante.", page + 1));
    const std::vector<std::size_t> path = parent.value_or(std::vector<std::size_t>{});
    return pdf::edit_object_model(document, [&](QPDF& q) { return add_outline_item(q, page, trimmed, path); });
}

}  // namespace organise
