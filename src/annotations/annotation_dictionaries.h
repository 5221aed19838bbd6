#pragma once
// Small object-model operations shared by every annotation change made through qpdf: finding an
// annotation's dictionary by its /Annots position, attaching a new one to a page, decoding PDF
// text strings, and the page resources that appearance-making code adds to.
//
// They work on a document the caller parsed inside its edit transaction; none of them opens a
// transaction, writes the file or reloads the engine, and none throws: qpdf's exceptions come
// back as pdf::AppError (object model).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/app_error.h"

namespace pdf {

// "Annotation introuvable."
pdf::AppError annotation_not_found();
// "Page {} inexistante" with the 1-based number.
pdf::AppError page_not_found(std::size_t index);

// The page object of the 0-based page `index` in page-tree order, or nothing.
std::optional<QPDFObjectHandle> page_object(QPDF& document, std::size_t index);

// The indirect annotation dictionary at `index` of the page's /Annots. A dictionary written
// inline in the array is first moved into an object of its own (the array then refers to it), so
// that edits through the result change the document.
Result<QPDFObjGen> annotation_id(QPDF& document, QPDFObjGen page, std::uint64_t index);

// Appends a reference to `annotation` to the page's /Annots (drawn on top, listed last). An
// /Annots that is not an array, nor a reference to one, is replaced by a new array.
Status add_annotation_to_page(QPDF& document, QPDFObjGen page, QPDFObjGen annotation);

// Which keys of an old annotation dictionary a rebuilt one inherits.
enum class KeptKeys : std::uint8_t {
    None,     // exactly what the builder wrote
    Foreign,  // also every key the builder does not write (author, dates, popup, page…), but not
              // the rotation keys, which the rebuild decides afresh
    Identity,  // also what ties the annotation to its author, page, pop-up, flags, creation,
               // optional content and structure (T, Popup, P, F, CreationDate, OC, StructParent)
               // when the builder does not write it
};

// Puts the dictionary `rebuilt` (a new indirect object) in the place of `old`, so that /Annots and
// every other reference keep pointing at the annotation; `rebuilt` itself is left unreferenced.
Status replace_annotation(QPDF& document, QPDFObjGen old, QPDFObjGen rebuilt, KeptKeys kept = KeptKeys::None);

// A PDF text string as UTF-8: UTF-16BE behind FE FF (a last odd byte ignored, unpaired surrogates
// as U+FFFD), otherwise one character per byte (ISO 8859-1). Never fails.
std::string decode_text_string(std::string_view bytes);

// Gives the page a /Resources of its own: a copy of the first inherited one that an ancestor holds
// by reference. Does nothing when the page has one or nothing suitable is inherited.
Status page_resources_mut(QPDF& document, QPDFObjGen page);

// A copy of the sub-dictionary `key` ("/XObject", "/ExtGState") of a resources dictionary,
// following one reference; empty when absent or of another kind. Never fails.
QPDFObjectHandle page_resource_dict(QPDF& document, QPDFObjectHandle resources, std::string_view key);

}  // namespace pdf
