#pragma once
// The PDF objects of a new form field: one dictionary that is both the field and its widget, its
// appearance streams, its font, and its place in the document's AcroForm.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>

#include "forms/field_spec.h"
#include "pdf/app_error.h"
#include "pdf/page_elements.h"

namespace fields {

// The text size a field of height `h` uses: the requested size within 6 … 72, at most h − 2, at
// least 4.
float effective_font_size(float requested, float h);

// The options trimmed of white space, empty ones dropped; order and repeats kept.
std::vector<std::string> clean_options(const std::vector<std::string>& options);

// Writes the font, the appearances and the field of `field_spec` over `rect` of the page `page` and
// registers the field in the AcroForm; returns the field's object. Does not touch the page's
// /Annots. "Le champ est trop petit." (a side under 6 points), "Le nom du champ est vide.",
// "Ajoutez au moins une option." (combo or list box), "Le nom du champ ne peut pas contenir de
// point.", "Document sans catalogue.", or the object model's error.
pdf::Result<QPDFObjGen> create_field(QPDF& document, QPDFObjGen page, const pdf::Rect& rect, const pdf::FieldSpec& field_spec);

}  // namespace fields
