/*
 * Turns the engine's subtype and field-type numbers, and the /Subtype names found in files, into
 * the listing's names, and those names into French labels. Numbers index constant arrays, while
 * names are searched for from the first row on. Labels are keyed by the listing's spelling, so a
 * file's spelling is first brought to it. Every lookup has a fallback, and the views returned
 * point at string literals, so they stay valid for the whole run.
 */
#include "annotations/listing.h"

#include <array>
#include <utility>

namespace pdf {

namespace {

struct SubtypeNames {
    std::string_view listed;  // the listing's name
    std::string_view in_pdf;  // the /Subtype value files carry
};

// Indexed by the engine's subtype number.
constexpr std::array<SubtypeNames, 29> kSubtypes{{
    {"Unknown", "Unknown"},
    {"Text", "Text"},
    {"Link", "Link"},
    {"FreeText", "FreeText"},
    {"Line", "Line"},
    {"Square", "Square"},
    {"Circle", "Circle"},
    {"Polygon", "Polygon"},
    {"Polyline", "PolyLine"},
    {"Highlight", "Highlight"},
    {"Underline", "Underline"},
    {"Squiggly", "Squiggly"},
    {"Strikeout", "StrikeOut"},
    {"Stamp", "Stamp"},
    {"Caret", "Caret"},
    {"Ink", "Ink"},
    {"Popup", "Popup"},
    {"FileAttachment", "FileAttachment"},
    {"Sound", "Sound"},
    {"Movie", "Movie"},
    {"Widget", "Widget"},
    {"Screen", "Screen"},
    {"PrinterMark", "PrinterMark"},
    {"TrapNet", "TrapNet"},
    {"Watermark", "Watermark"},
    {"ThreeD", "3D"},
    {"RichMedia", "RichMedia"},
    {"XfaWidget", "XFAWidget"},
    {"Redacted", "Redact"},
}};

// Keys use the listing's spelling ("Strikeout", not "StrikeOut"); a row keyed otherwise would
// never match. Kinds without a row, such as "Polygon", get the general label.
constexpr std::pair<std::string_view, std::string_view> kKindLabels[] = {
    {"Ink", "Dessin"},
    {"Text", "Note"},
    {"Line", "Ligne"},
    {"Link", "Lien"},
    {"Stamp", "Tampon"},
    {"Square", "Rectangle"},
    {"Circle", "Ellipse"},
    {"Widget", "Champ de formulaire"},
    {"Squiggly", "Soulignement ondulé"},
    {"FreeText", "Texte libre"},
    {"Highlight", "Surlignement"},
    {"Underline", "Soulignement"},
    {"Strikeout", "Barré"},
};

// The position is the engine's number, so reordering these would rename the fields: 2 gives
// "Checkbox".
constexpr std::array<std::string_view, 8> kFieldTypes{
    "Unknown", "PushButton", "Checkbox", "RadioButton", "ComboBox", "ListBox", "Text", "Signature"};

constexpr std::pair<std::string_view, std::string_view> kFieldLabels[] = {
    {"Text", "Texte"},
    {"ListBox", "Liste"},
    {"Checkbox", "Case à cocher"},
    {"ComboBox", "Liste déroulante"},
    {"Signature", "Signature"},
    {"PushButton", "Bouton"},
    {"RadioButton", "Bouton radio"},
};

// N is deduced from the table passed, which lets both label tables, of different lengths, share
// one search.
template <std::size_t N>
std::string_view look_up(const std::pair<std::string_view, std::string_view> (&table)[N], std::string_view key,
                         std::string_view otherwise) {
    for (const auto& [name, label] : table) {
        if (name == key) return label;
    }
    return otherwise;
}

}  // namespace

std::string_view annotation_subtype_name(int subtype) {
    // Checked before the cast, since -1 as std::size_t would index far past the end; 29 is the
    // first number too high.
    if (subtype < 0 || subtype >= static_cast<int>(kSubtypes.size())) return kSubtypes[0].listed;
    return kSubtypes[static_cast<std::size_t>(subtype)].listed;
}

std::string_view annotation_kind_of(std::string_view subtype) {
    for (const SubtypeNames& names : kSubtypes) {
        // Either spelling matches: "3D" and "ThreeD" both return "ThreeD".
        if (names.listed == subtype || names.in_pdf == subtype) return names.listed;
    }
    return kSubtypes[0].listed;
}

std::string_view annotation_kind_label(std::string_view kind) {
    // "StrikeOut" becomes "Strikeout" and then "Barré"; an unrecognised name becomes "Unknown",
    // which has no row.
    return look_up(kKindLabels, annotation_kind_of(kind), "Annotation");
}

std::string_view field_type_name(int type) {
    if (type < 0 || type >= static_cast<int>(kFieldTypes.size())) return kFieldTypes[0];
    return kFieldTypes[static_cast<std::size_t>(type)];
}

// "Unknown" has no row either, so an unknown field type reads "Champ".
std::string_view field_kind_label(std::string_view type_name) { return look_up(kFieldLabels, type_name, "Champ"); }

}  // namespace pdf
