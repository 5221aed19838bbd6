#pragma once
// The raw entries of a page's annotation list, for copying annotations as they are stored.

#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace pdf {

// The entries of the page's /Annots (followed when it is a reference), in order; none when the page
// or the entry is missing or not what it should be.
std::vector<QPDFObjectHandle> page_annot_refs(QPDF& document, QPDFObjGen page);

}  // namespace pdf
