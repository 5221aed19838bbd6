// The fill opacity at each image draw of a page, read from its content on the object-model road.
#include "objects/opacity.h"

#include <algorithm>

#include <qpdf/QPDF.hh>

#include "pdf/content.h"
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

std::vector<float> walk(const std::vector<pdf::ContentOperation>& operations, QPDFObjectHandle xobjects,
                        QPDFObjectHandle states) {
    std::vector<float> list;
    float current = 1.0f;
    std::vector<float> saved;
    const auto first_name = [](const pdf::ContentOperation& op) -> const std::string* {
        return !op.operands.empty() && op.operands.front().is_name() ? &op.operands.front().text : nullptr;
    };
    for (const pdf::ContentOperation& op : operations) {
        if (op.op == "q") {
            saved.push_back(current);
        } else if (op.op == "Q") {
            current = saved.empty() ? 1.0f : saved.back();
            if (!saved.empty()) saved.pop_back();
        } else if (op.op == "gs") {
            const std::string* name = first_name(op);
            if (!name) continue;
            auto state = resource(states, *name);
            if (state && state->hasKey("/ca") && state->getKey("/ca").isNumber()) {
                current = static_cast<float>(state->getKey("/ca").getNumericValue());
            }
        } else if (op.op == "Do") {
            const std::string* name = first_name(op);
            if (!name) continue;
            auto xobject = resource(xobjects, *name);
            if (xobject && xobject->getKey("/Subtype").isNameAndEquals("/Image")) {
                list.push_back(std::clamp(current, 0.0f, 1.0f));
            }
        } else if (op.op == "BI") {
            // The engine lists an inline image as an image object like any other.
            list.push_back(std::clamp(current, 0.0f, 1.0f));
        }
    }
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
        list = walk(*operations, protect::entry_dictionary(resources, "/XObject"),
                    protect::entry_dictionary(resources, "/ExtGState"));
        return {};
    });
    return list;
}

}  // namespace pdf
