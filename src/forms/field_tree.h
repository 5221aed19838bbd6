#pragma once
// The form as the object model holds it: widgets on pages, the field each widget belongs to, the
// field's fully qualified name and the entries it inherits, a check box's on-state.
//
// Field trees come from other programs and may be damaged or crafted: every walk up /Parent or
// down /Kids stops on a cycle and at kMaxFieldDepth. None of these functions throws on odd
// values; they work on a document the caller parsed and catches qpdf's exceptions around.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/widget_states.h"

namespace fields {

using pdf::kMaxFieldDepth;

// Field flags (/Ff) used by the program.
constexpr int kReadOnlyFlag = 1;
constexpr int kRequiredFlag = 2;
constexpr int kRadioFlag = 1 << 15;
constexpr int kPushButtonFlag = 1 << 16;
constexpr int kComboFlag = 1 << 17;

// Annotation flags (/F) of widgets that no viewer shows.
constexpr int kHiddenAnnotationFlag = 2;
constexpr int kNoViewAnnotationFlag = 32;

// A widget annotation of a page, with the 0-based index of that page.
struct PlacedWidget {
    QPDFObjectHandle widget;
    std::size_t page = 0;
};

// The dictionary is an annotation of subtype Widget.
using pdf::is_widget;

// Every widget of every page, in page order then /Annots order.
std::vector<PlacedWidget> page_widgets(QPDF& document);

// The field a widget belongs to: the widget itself when it carries /T (a field merged with its
// only widget) or has no parent dictionary, else its /Parent.
using pdf::terminal_field;

// The widgets of a terminal field: the field itself when it is a widget, else its widget kids.
std::vector<QPDFObjectHandle> field_widgets(QPDFObjectHandle field);

// The partial names (/T decoded as text strings) from the root of the tree down to `field`,
// joined by ".", as viewers and the engine name fields.
std::string full_name(QPDFObjectHandle field);

// The value of `key` on the field or the nearest ancestor that has it.
std::optional<QPDFObjectHandle> inherited(QPDFObjectHandle field, std::string_view key);
// The field type name (/FT without its solidus, "Tx", "Btn", "Ch", "Sig"); empty when none.
std::string field_type(QPDFObjectHandle field);
// The field flags (/Ff), 0 when absent.
int field_flags(QPDFObjectHandle field);

// The appearance state of a button widget that means "on": the key of its /AP /N dictionary other
// than Off, "Yes" when it has none.
std::string on_state(QPDFObjectHandle widget);

// "1", "on", "yes", "oui" or "true", ASCII letters in any case.
bool is_true_like(std::string_view value);

}  // namespace fields
