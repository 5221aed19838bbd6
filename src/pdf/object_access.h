#pragma once
// Typed looks at object-model values that answer "nothing" instead of failing, and the colour
// arrays of annotations. qpdf handles resolve indirect objects by themselves, so each accessor
// looks through a reference except object_as_reference, which asks whether the handle is one.
// None of them throws.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace pdf {

// 8-bit red, green, blue.
struct Rgb8 {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb8&) const = default;
};

// The handle when it is an array, else nothing.
std::optional<QPDFObjectHandle> object_as_array(QPDFObjectHandle object);
// The value of `key` in `dictionary` when both are dictionaries, else nothing.
std::optional<QPDFObjectHandle> entry_as_dictionary(QPDFObjectHandle dictionary, std::string_view key);
// The object number and generation of an indirect object, else nothing.
std::optional<std::pair<std::uint32_t, std::uint16_t>> object_as_reference(QPDFObjectHandle object);
// The handle when it is a stream, else nothing.
std::optional<QPDFObjectHandle> object_as_stream(QPDFObjectHandle object);
// A direct copy of the dictionary the object is or refers to (the reference looked up in `document`);
// nothing for an absent object, another kind, or a reference that leads elsewhere.
std::optional<QPDFObjectHandle> resolve_dictionary(QPDF& document, const std::optional<QPDFObjectHandle>& object);

// An annotation's /C array: empty gives (220, 38, 38); missing green or blue count as 38.
Rgb8 annotation_color(QPDFObjectHandle array);
// A colour array: empty gives black; missing green or blue count as 0.
Rgb8 color_array_rgb(QPDFObjectHandle array);

}  // namespace pdf

namespace fields {
// The handle when it is a dictionary, else nothing.
std::optional<QPDFObjectHandle> object_as_dictionary(QPDFObjectHandle object);
}  // namespace fields
