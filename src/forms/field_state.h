#pragma once
// Changing the value of one field in a parsed document: the state of check boxes and radio
// buttons (names, the widget's own on-state), the text of text and choice fields. The callers
// commit the document; text values leave their widgets without appearance for the engine to draw.

#include <optional>
#include <string_view>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/app_error.h"

namespace fields {

// What kind of value a field takes.
enum class ValueKind { CheckBox, Radio, Text, Choice, Other };
ValueKind value_kind(QPDFObjectHandle field);

// Checks or unchecks a check box field: V on the field and AS on each widget become the widget's
// own on-state or Off. Widgets whose appearance lacks the new state get the program's check box
// appearances. `clicked`, when given, is the widget whose on-state names the value and which
// gets the modification date.
void set_check_box(QPDF& document, QPDFObjectHandle field, bool checked, std::optional<QPDFObjectHandle> clicked);

// Selects the radio button `widget`: its on-state becomes the V of its field and of every other
// field of its group (the radio fields of the same full name), and its AS; the other buttons of
// the group are turned Off (those sharing the on-state stay on with it).
void select_radio(QPDF& document, QPDFObjectHandle field, QPDFObjectHandle widget);

// Gives a check box or radio button widget an appearance for the state it shows when it has none
// it can draw, so that no reader shows it empty: the missing state alone is added, drawn by the
// program (a box, or for a radio button a circle in the /MK colours), the states the widget has
// keep their look; a widget without states gets both its on-state and Off.
void ensure_state_appearance(QPDF& document, QPDFObjectHandle widget);

// Stores a text as the field's V (dropping a rich value, RV, that would still show the old text) and removes the appearance of its
// widgets, which the engine then draws from the value. A choice field also loses its selected
// indices (/I), which would contradict the value.
void set_text_value(QPDFObjectHandle field, std::string_view value);

// "Ce champ est en lecture seule."
pdf::AppError read_only_field();
// "Type de champ non modifiable dans cette version."
pdf::AppError unchangeable_field();

}  // namespace fields
