#include "forms/field_state.h"

#include <chrono>
#include <string>

#include "forms/field_appearance.h"
#include "forms/field_tree.h"
#include "pdf/pdf_strings.h"

namespace fields {

namespace {

QPDFObjectHandle state_name(const std::string& state) { return QPDFObjectHandle::newName("/" + state); }

void stamp_modification_date(QPDFObjectHandle widget) {
    widget.replaceKey("/M", pdf::text_string(pdf::format_pdf_date(std::chrono::system_clock::now())));
}

float rect_side(QPDFObjectHandle rect, int low, int high) {
    if (!rect.isArray() || rect.getArrayNItems() != 4) return 0;
    double a = 0, b = 0;
    if (!rect.getArrayItem(low).getValueAsNumber(a) || !rect.getArrayItem(high).getValueAsNumber(b)) return 0;
    return static_cast<float>(b > a ? b - a : a - b);
}

// Gives a button widget appearances for its on-state and Off when the state it now shows has none
// it can draw (no /AP, or the entry missing or not a stream): a foreign box left without one would
// otherwise show nothing, or whatever states a viewer invents for it.
void ensure_check_appearance(QPDF& document, QPDFObjectHandle widget, const std::string& on) {
    QPDFObjectHandle state = widget.getKey("/AS");
    QPDFObjectHandle normal = widget.getKey("/AP").isDictionary() ? widget.getKey("/AP").getKey("/N")
                                                                   : QPDFObjectHandle::newNull();
    if (state.isName() && normal.isDictionary() && !normal.isStream() && normal.getKey(state.getName()).isStream()) {
        return;
    }
    const QPDFObjectHandle rect = widget.getKey("/Rect");
    const float w = std::max(rect_side(rect, 0, 2), 1.0f);
    const float h = std::max(rect_side(rect, 1, 3), 1.0f);
    const CheckAppearances made = add_check_appearances(document, w, h);
    QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
    states.replaceKey("/" + on, document.getObject(made.on));
    states.replaceKey("/Off", document.getObject(made.off));
    QPDFObjectHandle appearances = QPDFObjectHandle::newDictionary();
    appearances.replaceKey("/N", states);
    widget.replaceKey("/AP", appearances);
}

}  // namespace

ValueKind value_kind(QPDFObjectHandle field) {
    const std::string type = field_type(field);
    const int flags = field_flags(field);
    if (type == "Btn") {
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
    if (checked) {
        if (clicked) value = on_state(*clicked);
        else if (!widgets.empty()) value = on_state(widgets.front());
        else value = "Yes";
    }
    field.replaceKey("/V", state_name(value));
    for (QPDFObjectHandle widget : widgets) {
        const std::string on = on_state(widget);
        widget.replaceKey("/AS", state_name(checked && on == value ? on : "Off"));
        ensure_check_appearance(document, widget, on);
    }
    if (clicked) stamp_modification_date(*clicked);
}

void select_radio(QPDF& document, QPDFObjectHandle field, QPDFObjectHandle widget) {
    const std::string value = on_state(widget);
    field.replaceKey("/V", state_name(value));
    std::vector<QPDFObjectHandle> widgets = field_widgets(field);
    if (widgets.empty()) widgets.push_back(widget);
    for (QPDFObjectHandle button : widgets) {
        const std::string on = on_state(button);
        button.replaceKey("/AS", state_name(on == value ? on : "Off"));
        ensure_check_appearance(document, button, on);
    }
    stamp_modification_date(widget);
}

void set_text_value(QPDFObjectHandle field, std::string_view value) {
    field.replaceKey("/V", pdf::text_string(value));
    // A rich value is XHTML that viewers prefer to V: left in place it would still show the old text.
    field.removeKey("/RV");
    if (value_kind(field) == ValueKind::Choice) field.removeKey("/I");
    for (QPDFObjectHandle widget : field_widgets(field)) widget.removeKey("/AP");
}

AppError read_only_field() { return AppError::message("Ce champ est en lecture seule."); }

AppError unchangeable_field() { return AppError::message("Type de champ non modifiable dans cette version."); }

}  // namespace fields
