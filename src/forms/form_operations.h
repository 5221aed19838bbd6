#pragma once
// Filling, flattening and creating form fields. Fields are named by their fully qualified names
// (partial names decoded and joined by "."), as the engine and the annotation listing give them.
// Values are written through the object model; the appearances a change needs are made inside
// the same change.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/field_spec.h"
#include "pdf/app_error.h"
#include "pdf/page_elements.h"

class Document;

namespace forms {

// The name of the field of every widget, page by page and in annotation order (a field with
// several widgets is listed once per widget). Never fails; unreadable pages are skipped.
std::vector<std::string> form_field_names(const Document& document);
// Sets the state of the widget at /Annots position `annotation` of the page: a check box is
// checked by a true-like value ("1", "on", "yes", "oui", "true", any case) and unchecked
// otherwise; a radio button is selected by a true-like value; a text field gets the text.
// True when the document changed (one undo step); false when a radio button was given a value
// that is not true-like (nothing happens). "Ce champ est en lecture seule.", "Cette annotation
// n'est pas un champ de formulaire.", "Type de champ non modifiable dans cette version.".
pdf::Result<bool> set_field_value(Document& document, std::size_t page, std::uint64_t annotation,
                                  std::string_view value);
// Gives every field of that name the value and its widgets an appearance showing it; one undo
// step. "Nom de champ vide.", "Champ « {} » introuvable dans le PDF.".
pdf::Status fill_field(Document& document, std::string_view name, std::string_view value);
// Draws every widget's appearance into its page, removes the widgets and the form; returns how
// many widgets were removed. Without widgets nothing changes and no undo step is added.
pdf::Result<std::size_t> flatten_form_fields(Document& document);
// Adds a new field with its widget and appearances as the page's last annotation; one undo
// step. "Un champ porte déjà ce nom." and the field builder's checks (forms/field_builder.h).
pdf::Status create_form_field(Document& document, std::size_t page, const pdf::Rect& rect,
                              const pdf::FieldSpec& field_spec);

}  // namespace forms
