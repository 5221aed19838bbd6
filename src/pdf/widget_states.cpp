/*
 * Reads and repairs check box and radio button states in a PDF's object tree. name_button_states
 * goes from a page's /Annots to each widget, on to its field, and up /Parent to whichever
 * dictionary holds /FT, /Ff or /V. Handles refer to shared objects, so replacing a key through a
 * returned holder edits the document itself.
 */
#include "pdf/widget_states.h"

#include <set>

namespace pdf {

namespace {

bool is_dictionary(QPDFObjectHandle object) { return object.isDictionary() && !object.isStream(); }

QPDFObjectHandle name_of(const std::string& state) { return QPDFObjectHandle::newName("/" + state); }

}  // namespace

std::optional<QPDFObjectHandle> appearance_states(QPDFObjectHandle widget) {
    QPDFObjectHandle appearances = widget.getKey("/AP");
    if (!is_dictionary(appearances)) return std::nullopt;
    // /N may also be a single appearance stream, which offers no states to choose from.
    QPDFObjectHandle normal = appearances.getKey("/N");
    if (!is_dictionary(normal)) return std::nullopt;
    return normal;
}

bool is_widget(QPDFObjectHandle dictionary) {
    if (!is_dictionary(dictionary)) return false;
    QPDFObjectHandle subtype = dictionary.getKey("/Subtype");
    return subtype.isName() && subtype.getName() == "/Widget";
}

QPDFObjectHandle terminal_field(QPDFObjectHandle widget) {
    if (widget.hasKey("/T")) return widget;
    QPDFObjectHandle parent = widget.getKey("/Parent");
    return is_dictionary(parent) ? parent : widget;
}

std::optional<QPDFObjectHandle> entry_holder(QPDFObjectHandle field, std::string_view key) {
    const std::string wanted(key);
    std::set<QPDFObjGen> seen;
    QPDFObjectHandle current = field;
    for (std::size_t depth = 0; is_dictionary(current) && depth < kMaxFieldDepth; ++depth) {
        // A direct dictionary has no object number to remember, so only the depth limit bounds a
        // walk through those.
        if (current.isIndirect() && !seen.insert(current.getObjGen()).second) return std::nullopt;
        if (current.hasKey(wanted)) return current;
        current = current.getKey("/Parent");
    }
    return std::nullopt;
}

bool is_state_button(QPDFObjectHandle field) {
    // Bit 17 counting from 1, value 65536: an /Ff of 32768 leaves it clear, so that button has
    // states.
    constexpr long long kPushButtonFlag = 1 << 16;
    auto type = entry_holder(field, "/FT");
    if (!type) return false;
    QPDFObjectHandle name = type->getKey("/FT");
    if (!name.isName() || name.getName() != "/Btn") return false;
    auto flags = entry_holder(field, "/Ff");
    QPDFObjectHandle value = flags ? flags->getKey("/Ff") : QPDFObjectHandle::newNull();
    // Missing or non-integer flags count as none set.
    return !value.isInteger() || (value.getIntValue() & kPushButtonFlag) == 0;
}

std::optional<std::string> state_text(QPDFObjectHandle value) {
    // getName keeps the leading slash, so /Off yields "Off".
    if (value.isName()) return value.getName().substr(1);
    if (value.isString()) return value.getStringValue();
    return std::nullopt;
}

std::string shown_state(QPDFObjectHandle widget) {
    if (auto state = state_text(widget.getKey("/AS"))) return *state;
    auto holder = entry_holder(terminal_field(widget), "/V");
    auto chosen = holder ? state_text(holder->getKey("/V")) : std::nullopt;
    auto states = appearance_states(widget);
    // Radio buttons share one /V: with /V /2, a widget whose appearances are 1 and Off shows Off,
    // while the one that has 2 shows 2.
    if (chosen && *chosen != "Off" && states && states->hasKey("/" + *chosen)) return *chosen;
    return "Off";
}

bool name_button_states(QPDF& document) {
    bool changed = false;
    for (QPDFObjectHandle page : document.getAllPages()) {
        QPDFObjectHandle annots = page.getKey("/Annots");
        if (!annots.isArray()) continue;
        for (QPDFObjectHandle widget : annots.aitems()) {
            if (!is_widget(widget)) continue;
            QPDFObjectHandle field = terminal_field(widget);
            if (!is_state_button(field)) continue;
            // The holder may serve several widgets; the first converts /V and the others then find
            // a name.
            if (auto holder = entry_holder(field, "/V"); holder && holder->getKey("/V").isString()) {
                holder->replaceKey("/V", name_of(holder->getKey("/V").getStringValue()));
                changed = true;
            }
            QPDFObjectHandle state = widget.getKey("/AS");
            // A missing /AS is filled in only where there are states to select.
            if (state.isString() || (state.isNull() && appearance_states(widget))) {
                widget.replaceKey("/AS", name_of(shown_state(widget)));
                changed = true;
            }
        }
    }
    return changed;
}

}  // namespace pdf
