#pragma once
// The places of a document that lead to a page: the bookmarks, the links of the pages, the named
// destinations and the action run when the document opens. Deleting a page must not leave them
// pointing at it: the page object goes, and a reference to it would be a reference to nothing
// (other readers then warn of a missing object or an invalid page, and a click on the bookmark
// does nothing).
//
// These work on a document the caller parsed; qpdf's exceptions are the caller's to catch.

#include <set>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>

namespace organise {

// Whether any of those places leads to one of `pages` (page objects of `document`).
bool leads_to_any(QPDF& document, const std::set<QPDFObjGen>& pages);

// Takes their destination from those that lead to one of `pages`: a bookmark keeps its title and
// its place in the outline but loses /Dest and /A, a link keeps its rectangle and loses them too,
// a named destination leaves the document's names and the opening action goes.
void forget_destinations_to(QPDF& document, const std::set<QPDFObjGen>& pages);

}  // namespace organise
