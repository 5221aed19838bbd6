#pragma once
// The pieces of changing an existing annotation that the annotations module owns: its restyling,
// which of the program's own kinds an annotation is (each is rebuilt by its kind's updater), and
// the in-place move of another software's annotation. Moving and turning choose among them in the
// objects module (objects/annotation_moves.h), because a formula is typeset again there.

#include <cstddef>
#include <optional>
#include <string>

#include "pdf/app_error.h"
#include "pdf/colour.h"
#include "pdf/page_elements.h"

class Document;

namespace pdf {

// Which of the program's own annotations the one at (page, index) is; all false for another
// software's annotation or an index that names none.
struct AnnotationKinds {
    bool stamp = false;
    bool formula = false;
    bool text_box = false;
    bool shape = false;
};

AnnotationKinds annotation_kinds(const Document& document, std::size_t page, std::size_t index);

// The changes a move of another software's annotation really makes: values equal to the current
// ones are dropped.
struct ForeignMove {
    std::optional<Rect> old_rect;
    std::optional<Rect> rect;
    std::optional<Rgb> color;
    std::optional<std::string> contents;
    bool empty() const { return !rect && !color && !contents; }
};

// Reads the annotation at (page, index) and keeps of `rect`, `color` and `contents` what differs.
Result<ForeignMove> foreign_move(const Document& document, std::size_t page, std::size_t index,
                                 std::optional<Rect> rect, std::optional<Rgb> color,
                                 std::optional<std::string> contents);

// Applies a move patching the annotation in place (rectangle and contents through the engine,
// colour and what follows the rectangle through the object model), one undo step.
Status move_foreign(Document& document, std::size_t page, std::size_t index, const ForeignMove& move);

}  // namespace pdf

namespace annotations {

// Stroke width (clamped to 0 … 50) and/or opacity (0.05 … 1); a formula keeps its own. One undo
// step; a change that would write what is already there adds none.
pdf::Status set_annotation_style(Document& document, std::size_t page, std::size_t index, std::optional<float> width,
                                 std::optional<float> opacity);

}  // namespace annotations
