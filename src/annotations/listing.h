#pragma once
// The listing of a page's annotations, the one read path through which the program sees them,
// and the names and French labels of annotation kinds and form-field types it gives.

#include <cstddef>
#include <string_view>
#include <vector>

#include "annotations/annotation_types.h"
#include "pdf/app_error.h"

class Document;

namespace annotations {

// The page's annotations in /Annots order, which is also the engine's annotation index.
// Reads only; fails only for a missing page.
pdf::Result<std::vector<pdf::AnnotationInfo>> annotations(const Document& document, std::size_t page);

}  // namespace annotations

// The kind names and labels below are pure functions; none fails.
namespace pdf {

// The listing's kind name for the engine's subtype number; a number outside 0 … 28 gives "Unknown".
std::string_view annotation_subtype_name(int subtype);

// The listing's kind name for a PDF /Subtype value (without slash), so that a file's own names
// ("StrikeOut", "PolyLine", "3D", "XFAWidget", "Redact") and the listing's names
// ("Strikeout", "Polyline", "ThreeD", "XfaWidget", "Redacted") mean the same kinds. Any other
// name gives "Unknown".
std::string_view annotation_kind_of(std::string_view subtype);

// The French label of a kind ("Highlight" → "Surlignement"); a file's own /Subtype value gives
// the label of its kind; any other name "Annotation". Case-sensitive.
std::string_view annotation_kind_label(std::string_view kind);

// The field type name for the engine's form-field type; an unknown number gives "Unknown".
std::string_view field_type_name(int type);

// The French label of a field type name ("Checkbox" → "Case à cocher"); any other name "Champ".
std::string_view field_kind_label(std::string_view type_name);

}  // namespace pdf
