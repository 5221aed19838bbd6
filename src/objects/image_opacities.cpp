// The fill opacity at each image draw of a page, read from its content on the object-model road.
#include "objects/opacity.h"

#include <algorithm>

#include <qpdf/QPDF.hh>

#include "pdf/content.h"
#include "pdf/content_walk.h"
#include "pdf/object_model.h"
#include "pdf/page_content.h"
#include "pdf/protect.h"

namespace {

// A resource entry with references followed: a dictionary or a stream's dictionary.
std::optional<QPDFObjectHandle> resource(QPDFObjectHandle category, const std::string& name) {
    if (!category.isDictionary() || !category.hasKey("/" + name)) return std::nullopt;
    QPDFObjectHandle entry = category.getKey("/" + name);
    if (entry.isStream()) return entry.getDict();
    if (entry.isDictionary()) return entry;
    return std::nullopt;
}

// The opacities in draw order. A Q without its q takes the state back to the page's initial one:
// an image drawn after it is listed opaque.
std::vector<float> walk(const std::vector<pdf::ContentOperation>& operations, QPDFObjectHandle resources) {
    std::vector<float> list;
    QPDFObjectHandle xobjects = protect::entry_dictionary(resources, "/XObject");
    pdf::ContentWalker<> walker(resources, {}, pdf::UnmatchedRestore::RestoresStart);
    walker.run(operations, [&](const pdf::ContentOperation& op, pdf::WalkPoint<>& at) {
        const auto opacity = [&] { return std::clamp(static_cast<float>(at.graphics.fill_alpha), 0.0f, 1.0f); };
        if (op.op == "Do") {
            if (op.operands.empty() || !op.operands.front().is_name()) return;
            auto xobject = resource(xobjects, op.operands.front().text);
            if (xobject && xobject->getKey("/Subtype").isNameAndEquals("/Image")) list.push_back(opacity());
        } else if (op.op == "BI") {
            // The engine lists an inline image as an image object like any other.
            list.push_back(opacity());
        }
    });
    return list;
}

}  // namespace

namespace pdf {

std::vector<float> image_fill_opacities(const Bytes& file, std::size_t index) {
    std::vector<float> list;
    (void)read_pdf(file, [&](QPDF& q) -> Status {
        auto page = find_page(q, index);
        if (!page) return {};
        QPDFObjectHandle resources = protect::page_resources(*page);
        auto content = read_page_content(*page);
        if (!content) return {};
        auto operations = decode_content(*content);
        if (!operations) return {};
        list = walk(*operations, resources);
        return {};
    });
    return list;
}

}  // namespace pdf
