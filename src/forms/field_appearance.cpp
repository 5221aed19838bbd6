#include "forms/field_appearance.h"

#include <algorithm>

#include <qpdf/QPDFObjectHandle.hh>

namespace fields {

namespace {

using pdf::operation;

QPDFObjectHandle real_array(std::initializer_list<double> values) {
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (double value : values) array.appendItem(QPDFObjectHandle::newReal(value, 4, true));
    return array;
}

QPDFObjGen add_form(QPDF& document, float w, float h, const std::vector<pdf::ContentOperation>& operations,
                    QPDFObjectHandle resources) {
    // Encoding fails only on numbers that are not finite; the callers' sizes are checked.
    auto bytes = pdf::encode_content(operations);
    std::string data = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&document, data);
    QPDFObjectHandle dict = stream.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dict.replaceKey("/BBox", real_array({0, 0, w, h}));
    if (!resources.isNull()) dict.replaceKey("/Resources", resources);
    return stream.getObjGen();
}

}  // namespace

QPDFObjGen add_helvetica(QPDF& document) {
    QPDFObjectHandle font = QPDFObjectHandle::newDictionary();
    font.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    font.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
    font.replaceKey("/BaseFont", QPDFObjectHandle::newName("/Helvetica"));
    font.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
    return document.makeIndirectObject(font).getObjGen();
}

QPDFObjGen appearance_form(QPDF& document, float w, float h, const std::vector<pdf::ContentOperation>& operations,
                           QPDFObjGen font) {
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/Helv", document.getObject(font));
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);
    return add_form(document, w, h, operations, resources);
}

std::vector<pdf::ContentOperation> frame_operations(float w, float h) {
    return {
        operation("q"),
        operation("g", {1}),
        operation("re", {0, 0, double(w), double(h)}),
        operation("f"),
        operation("RG", {0.4, 0.4, 0.4}),
        operation("w", {1}),
        operation("re", {0.5, 0.5, double(w) - 1, double(h) - 1}),
        operation("S"),
        operation("Q"),
    };
}

std::vector<pdf::ContentOperation> checked_operations(float w, float h) {
    std::vector<pdf::ContentOperation> ops = frame_operations(w, h);
    const double width = std::max(0.12 * std::min(w, h), 1.0);
    const std::vector<pdf::ContentOperation> tick = {
        operation("q"),
        operation("RG", {0, 0, 0}),
        operation("w", {width}),
        operation("J", {1}),
        operation("m", {0.2 * w, 0.5 * h}),
        operation("l", {0.42 * w, 0.25 * h}),
        operation("l", {0.8 * w, 0.78 * h}),
        operation("S"),
        operation("Q"),
    };
    ops.insert(ops.end(), tick.begin(), tick.end());
    return ops;
}

CheckAppearances add_check_appearances(QPDF& document, float w, float h) {
    return {add_form(document, w, h, checked_operations(w, h), QPDFObjectHandle::newNull()),
            add_form(document, w, h, frame_operations(w, h), QPDFObjectHandle::newNull())};
}

}  // namespace fields
