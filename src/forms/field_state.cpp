/*
 * Changes field values directly in the qpdf dictionaries and keeps each button drawable in its new
 * state. Buttons take the name of an on-state: it goes into the field's /V, then into each
 * widget's /AS, and only then is a missing appearance drawn, since that step looks at the state
 * the widget shows. Text goes the other way: the value is stored and the old appearance removed.
 * Nothing is saved here; the caller commits the document.
 */
#include "forms/field_state.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "forms/field_appearance.h"
#include "forms/field_tree.h"
#include "pdf/pdf_strings.h"

namespace fields {

namespace {

QPDFObjectHandle state_name(const std::string& state) { return QPDFObjectHandle::newName("/" + state); }

// The handle is passed by value but refers to the shared dictionary, so the change reaches the
// document.
void stamp_modification_date(QPDFObjectHandle widget) {
    widget.replaceKey("/M", pdf::text_string(pdf::format_pdf_date(std::chrono::system_clock::now())));
}

// The two corners may come in either order: for [110 20 10 40], indices 0 and 2 give a width of
// 100 and indices 1 and 3 a height of 20. A malformed rectangle gives 0.
float rect_side(QPDFObjectHandle rect, int low, int high) {
    if (!rect.isArray() || rect.getArrayNItems() != 4) return 0;
    double a = 0, b = 0;
    if (!rect.getArrayItem(low).getValueAsNumber(a) || !rect.getArrayItem(high).getValueAsNumber(b)) return 0;
    return static_cast<float>(b > a ? b - a : a - b);
}

// The terminal fields of the radio group `field` belongs to: the fields of that full name that
// are radio buttons. A group is usually one field with a widget for each button, but some
// programs (LaTeX's hyperref) write each button as a field of its own, all of one name.
std::vector<QPDFObjectHandle> radio_group(QPDF& document, QPDFObjectHandle field) {
    // The field itself comes first, so it is in its group even when no page shows it.
    std::vector<QPDFObjectHandle> group{field};
    // A direct object has no id by which to recognise it among the page widgets, so it stays alone
    // in its group.
    if (!field.isIndirect()) return group;
    std::set<QPDFObjGen> seen{field.getObjGen()};
    const std::string name = full_name(field);
    for (const PlacedWidget& placed : page_widgets(document)) {
        QPDFObjectHandle other = terminal_field(placed.widget);
        // Several widgets can lead to the same terminal field; the set keeps that field from
        // entering the group twice.
        if (!other.isIndirect() || seen.contains(other.getObjGen())) continue;
        if (value_kind(other) != ValueKind::Radio || full_name(other) != name) continue;
        seen.insert(other.getObjGen());
        group.push_back(other);
    }
    return group;
}

}  // namespace

void ensure_state_appearance(QPDF& document, QPDFObjectHandle widget) {
    const std::string state = pdf::shown_state(widget);
    const std::string on = on_state(widget);
    std::optional<QPDFObjectHandle> normal = pdf::appearance_states(widget);
    // A stream under the shown state is enough, whatever the other states hold, and the widget is
    // then left untouched.
    if (normal && normal->getKey("/" + state).isStream()) return;

    const QPDFObjectHandle rect = widget.getKey("/Rect");
    // A missing or malformed /Rect measures 0; the floor of 1 point keeps the drawn box from
    // having no size.
    const float w = std::max(rect_side(rect, 0, 2), 1.0f);
    const float h = std::max(rect_side(rect, 1, 3), 1.0f);
    const ButtonLook look = value_kind(terminal_field(widget)) == ValueKind::Radio ? ButtonLook::Radio : ButtonLook::CheckBox;
    const ButtonColours colours = button_colours(widget);
    const auto made = [&](bool shows_on) {
        return document.getObject(add_button_appearance(document, w, h, look, shows_on, colours));
    };
    if (normal) {
        // Only the missing state is drawn: the states the file has keep their own look.
        normal->replaceKey("/" + state, made(state != "Off"));
        return;
    }
    // Without a state dictionary on_state answers "Yes", so the widget gets /Yes and /Off. The new
    // /AP replaces the old one whole, including any /D or /R entry.
    QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
    states.replaceKey("/" + on, made(true));
    states.replaceKey("/Off", made(false));
    QPDFObjectHandle fresh = QPDFObjectHandle::newDictionary();
    fresh.replaceKey("/N", states);
    widget.replaceKey("/AP", fresh);
}

ValueKind value_kind(QPDFObjectHandle field) {
    const std::string type = field_type(field);
    const int flags = field_flags(field);
    if (type == "Btn") {
        // The push button flag is tested before the radio flag, so a field with both is Other.
        // Among "Btn" fields, flags of 32768 give Radio, 65536 give Other and 0 gives CheckBox.
        if ((flags & kPushButtonFlag) != 0) return ValueKind::Other;
        return (flags & kRadioFlag) != 0 ? ValueKind::Radio : ValueKind::CheckBox;
    }
    if (type == "Tx") return ValueKind::Text;
    if (type == "Ch") return ValueKind::Choice;
    return ValueKind::Other;
}

void set_check_box(QPDF& document, QPDFObjectHandle field, bool checked, std::optional<QPDFObjectHandle> clicked) {
    const std::vector<QPDFObjectHandle> widgets = field_widgets(field);
    std::string value = "Off";
    // The name written as the value comes from the clicked widget, else from the first widget,
    // else it is "Yes" for a field without widgets.
    if (checked) {
        if (clicked) value = on_state(*clicked);
        else if (!widgets.empty()) value = on_state(widgets.front());
        else value = "Yes";
    }
    field.replaceKey("/V", state_name(value));
    for (QPDFObjectHandle widget : widgets) {
        const std::string on = on_state(widget);
        // Only widgets whose on-state equals the value are turned on. With widgets "A" and "B" and
        // a click on "B", /V becomes /B, the first widget gets /Off and the second /B.
        widget.replaceKey("/AS", state_name(checked && on == value ? on : "Off"));
        ensure_state_appearance(document, widget);
    }
    if (clicked) stamp_modification_date(*clicked);
}

void select_radio(QPDF& document, QPDFObjectHandle field, QPDFObjectHandle widget) {
    const std::string value = on_state(widget);
    for (QPDFObjectHandle member : radio_group(document, field)) {
        // Each field of the group stores the same value, so buttons written as separate fields of
        // one name agree on the choice.
        member.replaceKey("/V", state_name(value));
        std::vector<QPDFObjectHandle> widgets = field_widgets(member);
        // When the field's /Kids does not list the clicked widget, that widget is still handled
        // here and gets its state.
        if (widgets.empty()) widgets.push_back(member.isSameObjectAs(field) ? widget : member);
        for (QPDFObjectHandle button : widgets) {
            const std::string on = on_state(button);
            button.replaceKey("/AS", state_name(on == value ? on : "Off"));
            ensure_state_appearance(document, button);
        }
    }
    stamp_modification_date(widget);
}

void set_text_value(QPDFObjectHandle field, std::string_view value) {
    field.replaceKey("/V", pdf::text_string(value));
    // A rich value is XHTML that viewers prefer to V: left in place it would still show the old text.
    field.removeKey("/RV");
    if (value_kind(field) == ValueKind::Choice) field.removeKey("/I");
    // For a field merged with its widget, field_widgets returns the field itself, so /AP leaves
    // the same dictionary that has just received /V.
    for (QPDFObjectHandle widget : field_widgets(field)) widget.removeKey("/AP");
}

pdf::AppError read_only_field() { return pdf::AppError::message("Ce champ est en lecture seule."); }

pdf::AppError unchangeable_field() { return pdf::AppError::message("Type de champ non modifiable dans cette version."); }

}  // namespace fields
