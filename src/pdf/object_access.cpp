/*
 * Typed, non-throwing looks at qpdf objects: a handle goes in, and an optional holding the wanted
 * kind comes out, empty on a mismatch or when qpdf throws. Handles passed back still refer to the
 * caller's object, except from resolve_dictionary, which gives a copy. The colour readers take up
 * to three numbers from an array and turn them into bytes, with fallbacks for an empty or short
 * array. No state is kept between calls.
 */
#include "pdf/object_access.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pdf {

namespace {

// qpdf reports damage found while resolving a lazily read object by throwing; every accessor
// turns that into "nothing".
template <typename Look>
auto guarded(Look&& look) -> decltype(look()) {
    try {
        return look();
    } catch (const std::exception&) {
        // Needs the callable to return an optional, which is why the lambdas spell out their
        // return type.
        return std::nullopt;
    }
}

// Maps 0..1 to 0..255, clamping first: 0.5 gives 127.5, rounded to 128, and 1.7 gives 255.
std::uint8_t channel(double c) {
    const double scaled = std::round(std::clamp(c, 0.0, 1.0) * 255.0);
    return static_cast<std::uint8_t>(std::clamp(scaled, 0.0, 255.0));
}

// The first three components; kinds other than numbers count as 0.
std::vector<double> first_numbers(QPDFObjectHandle array) {
    std::vector<double> numbers;
    try {
        if (!array.isArray()) return numbers;
        const int count = std::min(array.getArrayNItems(), 3);
        for (int i = 0; i < count; ++i) {
            QPDFObjectHandle item = array.getArrayItem(i);
            numbers.push_back(item.isInteger() ? static_cast<double>(item.getIntValue())
                              : item.isReal() ? item.getNumericValue()
                                              : 0.0);
        }
    } catch (const std::exception&) {
    }
    // After a throw midway, the numbers read so far are still returned.
    return numbers;
}

// `empty` replaces the whole colour when nothing was read, `missing` only the absent components:
// [1] gives 255, 38, 38 through annotation_color and 255, 0, 0 through color_array_rgb.
Rgb8 rgb_from(QPDFObjectHandle array, Rgb8 empty, std::uint8_t missing) {
    const std::vector<double> n = first_numbers(array);
    if (n.empty()) return empty;
    return {channel(n[0]), n.size() > 1 ? channel(n[1]) : missing, n.size() > 2 ? channel(n[2]) : missing};
}

}  // namespace

std::optional<QPDFObjectHandle> object_as_array(QPDFObjectHandle object) {
    return guarded([&]() -> std::optional<QPDFObjectHandle> {
        if (object.isArray()) return object;
        return std::nullopt;
    });
}

std::optional<QPDFObjectHandle> entry_as_dictionary(QPDFObjectHandle dictionary, std::string_view key) {
    return guarded([&]() -> std::optional<QPDFObjectHandle> {
        if (!dictionary.isDictionary()) return std::nullopt;
        // The key needs its leading slash; an absent one yields a null object, hence nothing.
        QPDFObjectHandle value = dictionary.getKey(std::string(key));
        if (value.isDictionary()) return value;
        return std::nullopt;
    });
}

std::optional<std::pair<std::uint32_t, std::uint16_t>> object_as_reference(QPDFObjectHandle object) {
    if (!object.isIndirect()) return std::nullopt;
    return std::pair{static_cast<std::uint32_t>(object.getObjectID()),
                     static_cast<std::uint16_t>(object.getGeneration())};
}

std::optional<QPDFObjectHandle> object_as_stream(QPDFObjectHandle object) {
    return guarded([&]() -> std::optional<QPDFObjectHandle> {
        if (object.isStream()) return object;
        return std::nullopt;
    });
}

std::optional<QPDFObjectHandle> resolve_dictionary(QPDF& document, const std::optional<QPDFObjectHandle>& object) {
    if (!object) return std::nullopt;
    return guarded([&]() -> std::optional<QPDFObjectHandle> {
        QPDFObjectHandle target = *object;
        if (target.isIndirect()) target = document.getObject(target.getObjGen());
        if (!target.isDictionary()) return std::nullopt;
        // Setting keys on the copy leaves the document's own dictionary unchanged.
        return target.shallowCopy();
    });
}

Rgb8 annotation_color(QPDFObjectHandle array) { return rgb_from(array, {220, 38, 38}, 38); }

Rgb8 color_array_rgb(QPDFObjectHandle array) { return rgb_from(array, {0, 0, 0}, 0); }

}  // namespace pdf

namespace fields {

std::optional<QPDFObjectHandle> object_as_dictionary(QPDFObjectHandle object) {
    try {
        if (object.isDictionary()) return object;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace fields
