#pragma once
// Widget annotations as the object model holds them (the field a widget belongs to, the entries a
// field inherits) and the states of check boxes and radio buttons.
//
// A button shows the appearance its /AS state names, and its field's /V holds the state chosen.
// Both must be names. Some files give them as strings, and the engine writes /AS (Off), a string,
// when it draws a button that had no state; a reader wanting a name then finds no state at all,
// complains ("Invalid or missing AS value") and draws nothing, and so would our flattening.
//
// Field trees come from other programs and may be damaged or crafted: every walk up /Parent stops
// on a cycle and at kMaxFieldDepth. Nothing here throws on odd values; qpdf's own exceptions on
// damaged files are the caller's to catch.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace pdf {

// Deeper field trees than this are treated as ending there.
constexpr std::size_t kMaxFieldDepth = 32;

// The dictionary is an annotation of subtype Widget.
bool is_widget(QPDFObjectHandle dictionary);

// The field a widget belongs to: the widget itself when it carries /T (a field merged with its
// only widget) or has no parent dictionary, else its /Parent.
QPDFObjectHandle terminal_field(QPDFObjectHandle widget);

// The dictionary, `field` or its nearest ancestor, that holds `key`; nothing when none does.
std::optional<QPDFObjectHandle> entry_holder(QPDFObjectHandle field, std::string_view key);

// The field is a check box or a radio button (a button that is not a push button).
bool is_state_button(QPDFObjectHandle field);

// The widget's normal appearances (/AP /N) when they are a dictionary of states.
std::optional<QPDFObjectHandle> appearance_states(QPDFObjectHandle widget);

// A state given as a name or, wrongly, as a string: its text ("Off" for /Off and for (Off)).
// Nothing for any other value.
std::optional<std::string> state_text(QPDFObjectHandle value);

// The state a button widget shows: its /AS read as a name; without one, its field's value when
// the widget has an appearance of that name, else "Off".
std::string shown_state(QPDFObjectHandle widget);

// Writes the states of every button widget on the pages as names: /AS and the field's /V given
// as strings become names, and a widget with appearance states but no /AS gets the one it shows.
// True when anything changed.
bool name_button_states(QPDF& document);

}  // namespace pdf
