#pragma once
// Taking annotations out of a parsed document for good (object-model road): out of a page's
// /Annots, out of the form's field tree, out of the structure tree, with their pop-ups, and with
// their text scrubbed so that nothing they said survives in a copy some other object still holds.
//
// The caller parses the file, calls remove_page_annotations for each page concerned, then
// finish_removal once, and writes the file; qpdf's writer keeps only what the trailer still
// reaches, so what nothing refers to any more goes with the write. These helpers may throw qpdf's
// exceptions: run them inside pdf::catch_object_model_errors (pdf::rewrite_pdf does).

#include <functional>
#include <optional>
#include <set>
#include <span>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/page_elements.h"

namespace pdf {

// Identifiers of the annotation objects taken out (and of their pop-ups).
using RemovedSet = std::set<QPDFObjGen>;

// The identifier named by the annotation's /Popup when that entry is a reference; else nothing.
std::optional<QPDFObjGen> popup_ref(QPDFObjectHandle annotation);

// True when the annotation's /Rect (an array given in place, exactly four numbers) overlaps one
// of the zones by a positive area; touching along an edge does not count. Zones are taken with
// (left, bottom) as their lower-left corner.
bool rect_meets_zones(QPDFObjectHandle annotation, std::span<const Rect> zones);

// Decides, for one /Annots element (its position and the dictionary it is or names), whether it
// goes.
using AnnotationFilter = std::function<bool(std::size_t position, QPDFObjectHandle dictionary)>;

// Rebuilds the page's /Annots (in place of the array object when /Annots is a reference) without
// the annotations `goes` picks and without the pop-ups of those. Adds the identifiers of what left
// to `removed`, and dictionaries given in place to `removed_inline` for scrubbing. Returns whether
// anything left. A page without an /Annots array is left alone.
bool remove_page_annotations(QPDFObjectHandle page, const AnnotationFilter& goes,
                             RemovedSet& removed, std::vector<QPDFObjectHandle>& removed_inline);

// The field list (/Fields or a /Kids array) without the removed widgets; a field whose kids all
// went goes too, one that keeps some gets a direct /Kids array of the survivors. Elements that are
// not references stay. Guards against cycles and absurd depth: a field met again stays as it is.
QPDFObjectHandle prune_field_tree(QPDF& document, QPDFObjectHandle list, const RemovedSet& removed);

// After the pages are rewritten: scrubs /Contents, /RC and /AP off the removed dictionaries, cuts
// the /Popup entries that point to removed objects, the structure tree's object references
// (OBJR) to them and the form's /CO entries, and prunes the form's /Fields.
void finish_removal(QPDF& document, const RemovedSet& removed, const std::vector<QPDFObjectHandle>& removed_inline);

}  // namespace pdf
