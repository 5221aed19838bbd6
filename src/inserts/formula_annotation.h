#pragma once
// The formula annotation: a Stamp annotation whose normal appearance is the typeset formula (the
// one page of its FormulaPdf imported as a form XObject, with its resources), recognised by
// NM "vivedad-formula", carrying its LaTeX in ZXLatex and Contents and its text size in ZXSize,
// so that it can be typeset again when it is edited, moved, resized, rotated or recoloured.
//
// The operations on a document (inserts::insert_formula, edit_formula, update_formula) are in
// formula_document.h.

#include <optional>
#include <string>
#include <utility>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "annotations/formula_source.h"
#include "inserts/formula_typesetter.h"
#include "pdf/app_error.h"
#include "pdf/colour.h"
#include "pdf/page_elements.h"

namespace formula {

// The annotation's rectangle: the formula's size centred on (x, y).
pdf::Rect centred_rect(float x, float y, float width, float height);

struct InsertedFormula {
    QPDFObjGen annotation;
    pdf::Rect rect;
};

// Adds the appearance (the typeset page, its resources copied in) and the annotation dictionary to
// `target` as new objects, centred on (x, y), for `request` typeset as `typeset`. Does not attach
// the annotation to a page. Errors: "Rendu sans page.", "Rendu sans ressources.", the object
// model's. qpdf's exceptions are the caller's to catch.
pdf::Result<InsertedFormula> insert_formula(QPDF& target, float x, float y, const FormulaRequest& request,
                                            const FormulaPdf& typeset);

// The changes an edit of a formula may carry; each part optional.
struct FormulaChanges {
    std::optional<pdf::Rect> outer{};   // the new visible box (rotation included)
    std::optional<pdf::Rgb> colour{};
    std::optional<std::string> latex{};
    std::optional<float> size{};
    std::optional<float> angle{};       // degrees
};

// The typeset formula `typeset` when it answers `request`, else `request` typeset now (with
// `options`, or the defaults when null).
std::expected<FormulaPdf, std::string> typeset_for(const FormulaRequest& request, const TypesetFormula* typeset,
                                                   const TypesetterOptions* options);

}  // namespace formula
