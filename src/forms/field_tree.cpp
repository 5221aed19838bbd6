/*
 * Reads form fields from the parsed document without changing it: which widgets the pages hold,
 * which widgets a field has, and what a field is called, inherits and shows as "on". Names are
 * gathered by walking up /Parent, while type and flags go through one lookup of inherited entries.
 * An entry that is missing or of the wrong type gives an empty or default answer, so callers can
 * test the result instead of the raw objects.
 */
#include "forms/field_tree.h"

#include <set>

#include <qpdf/QPDFPageDocumentHelper.hh>

#include "annotations/annotation_dictionaries.h"

namespace fields {

namespace {

bool is_dictionary(QPDFObjectHandle object) { return object.isDictionary() && !object.isStream(); }

// The parent dictionary of `field`, or nothing at the root.
std::optional<QPDFObjectHandle> parent_of(QPDFObjectHandle field) {
    QPDFObjectHandle parent = field.getKey("/Parent");
    if (!is_dictionary(parent)) return std::nullopt;
    return parent;
}

// Visits `field` and its ancestors, nearest first, until `visit` returns true; stops on a cycle
// and at the depth limit.
template <typename Visit>
void walk_up(QPDFObjectHandle field, Visit&& visit) {
    std::set<QPDFObjGen> seen;
    std::optional<QPDFObjectHandle> current = field;
    // The set of ids catches a cycle among indirect objects. Direct dictionaries have no id of
    // their own and are not recorded; for them the depth limit alone bounds the walk.
    for (std::size_t depth = 0; current && depth < kMaxFieldDepth; ++depth) {
        if (current->isIndirect() && !seen.insert(current->getObjGen()).second) return;
        if (visit(*current)) return;
        current = parent_of(*current);
    }
}

}  // namespace

// An annotation listed by two pages is returned twice, once with each page index, so callers that
// want distinct fields must remove repeats.
std::vector<PlacedWidget> page_widgets(QPDF& document) {
    std::vector<PlacedWidget> widgets;
    std::vector<QPDFObjectHandle> pages = document.getAllPages();
    for (std::size_t index = 0; index < pages.size(); ++index) {
        QPDFObjectHandle annots = pages[index].getKey("/Annots");
        if (!annots.isArray()) continue;
        for (QPDFObjectHandle annotation : annots.aitems()) {
            if (is_widget(annotation)) widgets.push_back({annotation, index});
        }
    }
    return widgets;
}

std::vector<QPDFObjectHandle> field_widgets(QPDFObjectHandle field) {
    // A field merged with its widget is the whole answer; its /Kids is not looked at.
    if (is_widget(field)) return {field};
    std::vector<QPDFObjectHandle> widgets;
    QPDFObjectHandle kids = field.getKey("/Kids");
    if (!kids.isArray()) return widgets;
    for (QPDFObjectHandle kid : kids.aitems()) {
        // A kid with a name of its own is a field, not one of this field's widgets.
        if (is_widget(kid) && !kid.hasKey("/T")) widgets.push_back(kid);
    }
    return widgets;
}

std::string full_name(QPDFObjectHandle field) {
    std::vector<std::string> parts;
    // The walk goes from the field up to the root, so the parts come out last name first and are
    // joined in reverse: "ville" then "adresse" gives "adresse.ville". A node without a string /T
    // adds nothing, and returning false keeps the walk going.
    walk_up(field, [&](QPDFObjectHandle node) {
        QPDFObjectHandle partial = node.getKey("/T");
        if (partial.isString()) parts.push_back(pdf::decode_text_string(partial.getStringValue()));
        return false;
    });
    std::string name;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (!name.empty()) name += '.';
        name += *part;
    }
    return name;
}

// The type of the value is not checked here; field_type and field_flags each test it before use.
std::optional<QPDFObjectHandle> inherited(QPDFObjectHandle field, std::string_view key) {
    auto holder = pdf::entry_holder(field, key);
    if (!holder) return std::nullopt;
    return holder->getKey(std::string(key));
}

std::string field_type(QPDFObjectHandle field) {
    auto type = inherited(field, "/FT");
    if (!type || !type->isName()) return {};
    // qpdf keeps the leading solidus in names: "/Tx" becomes "Tx".
    return type->getName().substr(1);
}

int field_flags(QPDFObjectHandle field) {
    auto flags = inherited(field, "/Ff");
    if (!flags || !flags->isInteger()) return 0;
    return static_cast<int>(flags->getIntValue());
}

std::string on_state(QPDFObjectHandle widget) {
    if (auto states = pdf::appearance_states(widget)) {
        // getKeys returns a sorted set, so with several on-states the first in that order is
        // taken: /1, /2 and /Off give "1".
        for (const std::string& key : states->getKeys()) {
            if (key != "/Off") return key.substr(1);
        }
    }
    return "Yes";
}

// The whole text must match and blanks are not trimmed: "OUI" is true, " on" is false.
bool is_true_like(std::string_view value) {
    std::string lower(value);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower == "1" || lower == "on" || lower == "yes" || lower == "oui" || lower == "true";
}

}  // namespace fields
