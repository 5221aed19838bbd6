/*
 * Builds the qpdf objects that make up a text annotation and its drawn appearance. A caller wraps
 * its drawing in new_form, with resources such as those from text_resources, then passes the
 * stream to free_text_dictionary, which places it under /AP as the normal appearance. Rectangles
 * and colour arrays go through real_array, whose error is handed up before the object that needs
 * them is built. No state is kept between calls, and nothing here attaches the result to a page.
 */
#include "annotations/appearance_streams.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "annotations/pdf_numbers.h"
#include "pdf/pdf_strings.h"

namespace pdf {

Result<QPDFObjectHandle> real_array(std::initializer_list<float> values) {
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (float v : values) {
        auto item = real_object(v);
        // One refused value ends the whole call, so a caller never receives an array shorter than
        // the list it gave.
        if (!item) return fail(item.error());
        array.appendItem(*item);
    }
    return array;
}

Result<QPDFObjectHandle> colour_components(Rgb colour) {
    return real_array({colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f});
}

// An indirect array is refused rather than resolved, and an indirect element counts as `other`
// even if it points to a number. `other` then goes through the same clamp and rounding as a stored
// component.
std::optional<Rgb> read_colour_components(QPDFObjectHandle array, float other) {
    if (array.isIndirect() || !array.isArray() || array.getArrayNItems() != 3) return std::nullopt;
    std::uint8_t bytes[3];
    for (int i = 0; i < 3; ++i) {
        QPDFObjectHandle item = array.getArrayItem(i);
        const bool number = !item.isIndirect() && (item.isInteger() || item.isReal());
        const float component = number ? static_cast<float>(item.getNumericValue()) : other;
        // 0.5 gives 127.5, which rounds to 128; 1.7 is first clamped to 1 and gives 255. Rounding
        // rather than truncating brings back the byte that colour_components divided by 255.
        bytes[i] = static_cast<std::uint8_t>(std::clamp(std::round(std::clamp(component, 0.0f, 1.0f) * 255.0f), 0.0f, 255.0f));
    }
    return Rgb{bytes[0], bytes[1], bytes[2]};
}

QPDFObjectHandle opacity_state(QPDFObjectHandle opacity) {
    QPDFObjectHandle state = QPDFObjectHandle::newDictionary();
    state.replaceKey("/Type", QPDFObjectHandle::newName("/ExtGState"));
    // /CA applies to stroking and /ca to filling, so both are needed for outlines and text to fade
    // alike.
    state.replaceKey("/CA", opacity);
    state.replaceKey("/ca", opacity);
    return state;
}

Result<QPDFObjectHandle> new_form(QPDF& document, const Bytes& content, float width, float height,
                                  QPDFObjectHandle resources) {
    // Built first, so that a refused size fails before a stream is added to the document.
    auto bbox = real_array({0, 0, width, height});
    if (!bbox) return fail(bbox.error());
    QPDFObjectHandle stream =
        QPDFObjectHandle::newStream(&document, std::string(reinterpret_cast<const char*>(content.data()), content.size()));
    // getDict shares the stream's own dictionary: keys set through `form` land in the stream that
    // is returned.
    QPDFObjectHandle form = stream.getDict();
    form.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    form.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    form.replaceKey("/BBox", *bbox);
    form.replaceKey("/Resources", resources);
    return stream;
}

QPDFObjectHandle standard_font(std::string_view base_font) {
    QPDFObjectHandle font = QPDFObjectHandle::newDictionary();
    font.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    font.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
    // The slash is added here, so base_font comes without one.
    font.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + std::string(base_font)));
    font.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
    return font;
}

QPDFObjectHandle text_resources(QPDFObjectHandle fonts, QPDFObjectHandle opacity) {
    QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
    // Content drawn with these resources gets the opacity only by selecting this exact name, with
    // "/GS gs".
    states.replaceKey("/GS", opacity_state(opacity));
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);
    resources.replaceKey("/ExtGState", states);
    return resources;
}

Result<QPDFObjectHandle> free_text_dictionary(const FreeTextEntries& entries) {
    auto rect = real_array({entries.rect.left, entries.rect.bottom, entries.rect.right, entries.rect.top});
    if (!rect) return fail(rect.error());
    auto colour = colour_components(entries.colour);
    if (!colour) return fail(colour.error());
    QPDFObjectHandle appearances = QPDFObjectHandle::newDictionary();
    appearances.replaceKey("/N", entries.form);
    QPDFObjectHandle annotation = QPDFObjectHandle::newDictionary();
    annotation.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    annotation.replaceKey("/Subtype", QPDFObjectHandle::newName("/FreeText"));
    annotation.replaceKey("/Rect", *rect);
    annotation.replaceKey("/Contents", text_string(entries.text));
    annotation.replaceKey("/NM", QPDFObjectHandle::newString(std::string(entries.marker)));
    annotation.replaceKey("/Subj", QPDFObjectHandle::newString(std::string(entries.subject)));
    // 4 is the Print bit of the annotation flags.
    annotation.replaceKey("/F", QPDFObjectHandle::newInteger(4));
    annotation.replaceKey("/CA", entries.opacity);
    annotation.replaceKey("/C", *colour);
    annotation.replaceKey("/DA", QPDFObjectHandle::newString(default_appearance(entries.font_size, entries.colour)));
    annotation.replaceKey("/AP", appearances);
    return annotation;
}

// Bytes 37, 99, 235 give 0.145 0.388 0.922. fmt ignores the locale here, so the decimal separator
// stays the point PDF syntax requires.
std::string default_appearance(float size, Rgb colour) {
    return fmt::format("/Helv {:.1f} Tf {:.3f} {:.3f} {:.3f} rg", size, colour.r / 255.0f, colour.g / 255.0f,
                       colour.b / 255.0f);
}

}  // namespace pdf
