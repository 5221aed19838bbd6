#pragma once
// Formula annotations placed and rebuilt through the object model. Each change is one undo step;
// a failure leaves the document as it was. Include inserts/formula_annotation.h for the formula
// records.

#include <cstddef>
#include <string>

#include "pdf/app_error.h"

class Document;

namespace pdf {
struct AnnotationEdit;
}  // namespace pdf

namespace formula {
struct FormulaRequest;
struct TypesetFormula;
struct TypesetterOptions;
struct FormulaChanges;
}  // namespace formula

namespace inserts {

// A formula annotation centred on (x, y) (page space), upright as the page is displayed.
// `typeset`, when it answers the request, is used instead of typesetting again; the text is
// typeset before the change, so a formula that does not typeset leaves no undo step.
pdf::Status insert_formula(Document& document, std::size_t page, float x, float y,
                           const formula::FormulaRequest& request, const formula::TypesetFormula* typeset = nullptr,
                           const formula::TypesetterOptions* options = nullptr);
// A new text and size for the formula at `annotation`; its colour, place and angle stay.
pdf::Status edit_formula(Document& document, std::size_t page, std::size_t annotation, std::string latex, float size,
                         const formula::TypesetFormula* typeset = nullptr,
                         const formula::TypesetterOptions* options = nullptr);
// Typesets the formula at `annotation` again with the changes and puts the new dictionary in
// place of the old one (same object number and /Annots place); the old appearance goes.
// "Ce n'est pas une formule.", "Formule sans rectangle.", "Annotation introuvable.".
pdf::Status update_formula(Document& document, std::size_t page, std::size_t annotation,
                           const formula::FormulaChanges& changes, const formula::TypesetFormula* typeset = nullptr,
                           const formula::TypesetterOptions* options = nullptr);
// The same for the annotation operations: the outer box, colour, angle, and contents as text.
// Include annotations/rotation.h for AnnotationEdit.
pdf::Status update_formula(Document& document, std::size_t page, std::size_t annotation,
                           const pdf::AnnotationEdit& edit);

}  // namespace inserts
