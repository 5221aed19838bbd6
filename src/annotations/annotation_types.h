#pragma once
// The records the annotation operations exchange with the rest of the program: link targets and
// one listed annotation (rectangles, colours and markup kinds come from their own headers).
// Plain values, owned by the caller.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "annotations/markup_kind.h"
#include "pdf/colour.h"
#include "pdf/page_elements.h"

namespace pdf {

// Where a link leads: a 0-based page of the same document, or a web address as stored.
struct LinkTarget {
    struct Page {
        std::size_t index = 0;
        bool operator==(const Page&) const = default;
    };
    struct WebAddress {
        std::string uri;
        bool operator==(const WebAddress&) const = default;
    };
    // A link with neither a destination nor an action: what a link to a deleted page keeps.
    struct Nowhere {
        bool operator==(const Nowhere&) const = default;
    };
    std::variant<Page, WebAddress, Nowhere> value;
    bool operator==(const LinkTarget&) const = default;
};

// The form-field part of a widget annotation.
struct FormFieldInfo {
    std::string type_name;             // "Text", "Checkbox", … (field_kind_label gives the French)
    std::vector<std::string> options;  // labels of a combo box or list box, in order
    std::optional<std::string> name;   // absent only when the engine cannot give it
    std::optional<std::string> value;
    bool checked = false;
    bool read_only = false;
    bool multiline = false;  // a text field whose value may hold several lines
};

// The settings of one of the program's text boxes that the properties panel edits.
struct TextBoxSettings {
    float font_size = 12;
    std::uint8_t alignment = 0;  // 0 left, 1 centre, 2 right
    std::optional<Rgb> fill;
    bool operator==(const TextBoxSettings&) const = default;
};

// One annotation as the program lists it.
struct AnnotationInfo {
    std::string kind;                   // subtype name of the listing table; "Stamp" for the program's stamps
    std::string contents;               // empty when the annotation has none
    std::optional<std::string> author;  // /T
    std::optional<FormFieldInfo> form;  // widgets whose field the engine knows
    std::optional<std::string> formula;     // LaTeX source of one of the program's formulas
    std::optional<float> formula_size;      // present exactly when formula is
    std::optional<TextBoxSettings> text_box;  // one of the program's text boxes
    std::uint64_t index = 0;            // position in the page's /Annots, also the engine's index
    Rect rect;                          // normalised; zeros when the engine cannot read it
    float width = 1;
    float opacity = 1;                  // within 0 … 1
    float rotation = 0;                 // degrees, as the program stores it
    bool editable = false;              // one of the program's own stamps, shapes, text boxes, formulas
    Rgb color;
};

// One change made in the properties panel, applied by objects::update_annotation as one undo step.
struct AnnotationUpdate {
    std::optional<std::string> contents;
    std::uint64_t page = 0;
    std::uint64_t index = 0;                                // position in the page's /Annots
    std::optional<float> width;
    std::optional<float> opacity;
    std::optional<std::pair<float, std::uint8_t>> text;     // text boxes: font size, alignment 0–2
    std::optional<std::optional<Rgb>> fill;                 // text boxes: no fill or a colour
    std::optional<Rgb> color;
};

}  // namespace pdf
