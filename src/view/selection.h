#pragma once
// The selection of the window and the records that go with it. Only one part is in use at a time;
// a part made at an older document generation is ignored rather than cleared.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "pdf/colour.h"
#include "pdf/page_elements.h"
#include "text/text_block.h"

namespace app {

// The selected annotation: its page and its index in that page's annotation list. The page is
// part of the identity, so an index never comes to name an annotation of another page.
struct AnnotationRef {
    std::uint64_t page = 0;
    std::uint64_t index = 0;
    bool operator==(const AnnotationRef&) const = default;
};

// The single selected image.
struct SelectedImage {
    pdf::Rect rect;
    std::uint64_t page = 0;
    std::uint64_t object = 0;      // page-object index
    std::uint64_t generation = 0;  // document generation when selected
};

// The multi-element selection (page objects and annotations of one page); never holds an empty
// list while in use.
struct ObjectSelection {
    std::vector<pdf::ElementRef> elements;
    std::vector<pdf::Rect> rects;  // one per element, same order
    std::uint64_t page = 0;
    pdf::Rect bounds;              // union of `rects`
    std::uint64_t generation = 0;
};

// The style of the selected text box made by the program, as the properties panel shows it.
struct TextBoxStyle {
    float font_size = 12;
    std::uint8_t align = 0;  // 0 left, 1 centre, 2 right
    std::optional<pdf::Rgb> fill;
};

// Where the panel's copy of an annotation's properties was read from. Two documents can be at
// the same generation: a tab switch or a replaced document forgets it.
struct PropertiesSource {
    std::uint64_t page = 0;
    std::uint64_t index = 0;
    std::uint64_t generation = 0;
    bool operator==(const PropertiesSource&) const = default;
};

// The editable properties of the selected annotation that belong to the window. They are read
// again whenever they were not read from the selected annotation at the document's generation,
// so that an undo or another edit never leaves stale values for the panel to write back (where
// they were read from is the tab's, `TabWork::properties_source`).
struct AnnotationProperties {
    float border_width = 2.0f;
    float opacity = 1.0f;
};

// Which of the annotation properties the panel changed in this frame.
struct AnnotationChanges {
    bool contents = false;
    bool colour = false;
    bool width = false;
    bool opacity = false;
    bool text = false;  // a text box's font size or alignment
    bool fill = false;
    bool any() const { return contents || colour || width || opacity || text || fill; }
};

// What a click on a page hits besides annotations: an image, a paragraph or a graphic object.
struct ImageHit {
    pdf::ObjectHit object;
};
struct GraphicHit {
    pdf::ObjectHit object;
};
using PageHit = std::variant<std::monostate, ImageHit, pdf::TextBlock, GraphicHit>;

// The selection as a list of page elements, with the page they are on.
struct CollectedSelection {
    std::uint64_t page = 0;
    std::vector<pdf::ElementBounds> elements;
};

// What the arrow keys move or turn.
struct SelectionTarget {
    pdf::Rect rect;
    std::uint64_t page = 0;
    bool can_rotate = false;
    float angle = 0;  // degrees
};

// The arrow-key move or rotation waiting for the keys' release. It is stamped with the document
// generation it started at: a change made meanwhile (Ctrl+Z while the arrows are held) shifts
// indices, and the nudge is then dropped rather than applied to whatever holds the old index.
struct KeyNudge {
    pdf::Rect target;            // as it was when the nudge started
    std::uint64_t page = 0;
    float dx = 0;                // points, to the right
    float dy = 0;                // points, upwards
    float rotation = 0;          // degrees, counter-clockwise
    float base_angle = 0;        // the element's angle when the nudge started
    std::uint64_t generation = 0;

    // Adds `steps` degrees of turn (counter-clockwise when positive); with `snap`, one call turns
    // to the next multiple of 15 degrees in that direction, whatever the number of steps.
    void add_rotation(int steps, bool snap);
    // Adds one frame's arrow presses: a point a press (ten with Shift), or with Alt a degree a
    // press (left turns counter-clockwise).
    void add_presses(std::uint32_t left, std::uint32_t right, std::uint32_t up, std::uint32_t down, bool shift,
                     bool alt);
};

// The affine matrix (a, b, c, d, e, f) that turns by `degrees` counter-clockwise about `centre`
// and then moves by (dx, dy).
using Affine = pdf::Matrix;
Affine rotation_about(float degrees, float cx, float cy, float dx = 0, float dy = 0);

// The key of the last slider change, which lets a continuous edit stay one undo step.
struct UndoMergeKey {
    std::string kind;  // "opacity", "annotation"
    std::uint64_t page = 0;
    std::uint64_t element = 0;
    std::uint64_t generation = 0;
};

// The opacity last read or set for the first object of a list.
struct OpacityCache {
    std::uint64_t page = 0;
    std::uint64_t element = 0;
    std::uint64_t generation = 0;
    float opacity = 1.0f;
};

}  // namespace app
