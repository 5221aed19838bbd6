/*
 * Builds a bookmark tree inside a PDF, one indirect dictionary per mark, linked to its parent and
 * siblings. with_outline rewrites a base file through a callback that creates the outline root,
 * has build_marks fill it recursively, then lets the caller's twist change the result.
 */
#include "support/outline_builder.h"

#include <stdexcept>

#include "pdf/object_model.h"
#include "support/pdf_builder.h"

namespace test {

QPDFObjectHandle build_marks(QPDF& q, QPDFObjectHandle parent, const std::vector<Mark>& marks) {
    std::vector<QPDFObjectHandle> items;
    for (const Mark& mark : marks) {
        QPDFObjectHandle item = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Parent", parent);
        if (!mark.title.empty()) item.replaceKey("/Title", QPDFObjectHandle::newString(mark.title));
        if (mark.page) {
            item.replaceKey("/Dest", QPDFObjectHandle::newArray(
                                         {q.getAllPages().at(*mark.page), QPDFObjectHandle::newName("/Fit")}));
        }
        // The nested call writes /First, /Last and /Count into this item, since it is the parent
        // there.
        if (!mark.children.empty()) build_marks(q, item, mark.children);
        items.push_back(item);
    }
    // Sibling links need a second pass: an item's /Next does not exist until the whole level is
    // built.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) items[i].replaceKey("/Prev", items[i - 1]);
        if (i + 1 < items.size()) items[i].replaceKey("/Next", items[i + 1]);
    }
    if (!items.empty()) {
        parent.replaceKey("/First", items.front());
        parent.replaceKey("/Last", items.back());
        // Direct children only: two marks, one with a child of its own, give 2 here.
        parent.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(items.size())));
    }
    return parent;
}

pdf::Bytes with_outline(const std::vector<Mark>& marks, const std::function<void(QPDF&)>& twist,
                        const pdf::Bytes& base) {
    const pdf::Bytes start = base.empty() ? PdfBuilder().page(100, 100).page(100, 100).page(100, 100).bytes() : base;
    auto bytes = pdf::rewrite_pdf(start, [&](QPDF& q) -> pdf::Status {
        QPDFObjectHandle outlines = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
        q.getRoot().replaceKey("/Outlines", build_marks(q, outlines, marks));
        if (twist) twist(q);
        return {};
    });
    if (!bytes) throw std::runtime_error(bytes.error().full_message());
    return *bytes;
}

}  // namespace test
