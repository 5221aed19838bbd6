// forms::create_form_field: a new field with its appearances, written through the object model.

#include "forms/form_operations.h"

#include <algorithm>

#include "annotations/annotation_dictionaries.h"
#include "forms/field_builder.h"
#include "forms/field_spec.h"
#include "pdf/document.h"
#include "pdf/object_model.h"
#include "pdf/unicode_space.h"

namespace forms {

// The steps run in a fixed order: the name is checked against the existing fields, then one edit
// of the object model looks up the page, builds the field and attaches it. The first step that
// fails ends the work with its error.
pdf::Status create_form_field(Document& document, std::size_t page_index, const pdf::Rect& rect, const pdf::FieldSpec& field_spec) {
    const std::vector<std::string> names = form_field_names(document);
    // Only the new name is trimmed, and the comparison is exact: "Nom" and "nom" count as two
    // different names.
    if (std::find(names.begin(), names.end(), pdf::trim_unicode_space(field_spec.name)) != names.end()) {
        return pdf::fail(pdf::AppError::message("Un champ porte déjà ce nom."));
    }
    return pdf::edit_object_model(document, [&](QPDF& q) -> pdf::Status {
        auto page = pdf::page_object(q, page_index);
        if (!page) return pdf::fail(pdf::page_not_found(page_index));
        auto field = fields::create_field(q, page->getObjGen(), rect, field_spec);
        if (!field) return pdf::fail(field.error());
        // create_field leaves /Annots alone, so this step puts the widget on the page; without it
        // the AcroForm would list a field that no page shows.
        return pdf::add_annotation_to_page(q, page->getObjGen(), *field);
    });
}

}  // namespace forms
