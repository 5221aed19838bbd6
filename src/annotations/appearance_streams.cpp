#include "annotations/appearance_streams.h"

#include <fmt/format.h>

#include "annotations/pdf_numbers.h"

namespace pdf {

Result<QPDFObjectHandle> real_array(std::initializer_list<float> values) {
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (float v : values) {
        auto item = real_object(v);
        if (!item) return fail(item.error());
        array.appendItem(*item);
    }
    return array;
}

Result<QPDFObjectHandle> colour_components(Rgb colour) {
    return real_array({colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f});
}

QPDFObjectHandle opacity_state(QPDFObjectHandle opacity) {
    QPDFObjectHandle state = QPDFObjectHandle::newDictionary();
    state.replaceKey("/Type", QPDFObjectHandle::newName("/ExtGState"));
    state.replaceKey("/CA", opacity);
    state.replaceKey("/ca", opacity);
    return state;
}

Result<QPDFObjectHandle> new_form(QPDF& document, const Bytes& content, float width, float height,
                                  QPDFObjectHandle resources) {
    auto bbox = real_array({0, 0, width, height});
    if (!bbox) return fail(bbox.error());
    QPDFObjectHandle stream =
        QPDFObjectHandle::newStream(&document, std::string(reinterpret_cast<const char*>(content.data()), content.size()));
    QPDFObjectHandle form = stream.getDict();
    form.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    form.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    form.replaceKey("/BBox", *bbox);
    form.replaceKey("/Resources", resources);
    return stream;
}

std::string default_appearance(float size, Rgb colour) {
    return fmt::format("/Helv {:.1f} Tf {:.3f} {:.3f} {:.3f} rg", size, colour.r / 255.0f, colour.g / 255.0f,
                       colour.b / 255.0f);
}

}  // namespace pdf
