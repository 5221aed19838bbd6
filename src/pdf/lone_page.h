#pragma once
// One page of a large file as a document of its own, for an engine edit that only needs the page.
//
// The engine's content generation asks, for the whole document, which objects have more than one
// reference, which parses every object of the file; its save then writes all of them anew. Both
// scale with the file, not with the page. The page cut out with what it reaches (contents,
// resources, fonts, images, annotations; not its parent, not other pages), under the same object
// numbers, makes a small file the engine loads, edits and saves at the page's cost. What the
// engine changed there is then grafted back onto the large file as one appended revision.
//
//   auto cut = pdf::cut_out_page(q, page, limit);          // nothing: edit the whole document
//   ... the engine loads cut->file, edits its page 0 and saves it as `edited` ...
//   auto dropped = pdf::graft_page(q, update, *cut, file, edited, created);  // nothing: unusual
//   pdf::Bytes result = update.append();
//
// The cut's catalog and page tree take the ids of the file's catalog and of the page's parent, and
// its cross-reference table ends where the file's does, so the engine numbers the objects it makes
// as the file would take them: the graft copies the engine's objects byte for byte. References to
// objects left out (other pages) dangle in the cut, which the engine reads as null; no object
// holding one is grafted back unless the edit was allowed to change it.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/bytes.h"
#include "pdf/file_update.h"

namespace pdf {

struct LonePage {
    Bytes file;                    // the one-page document
    QPDFObjGen page;               // the page, under its id in the large file
    int size = 0;                  // the large file's /Size: the engine's new objects come from here
    QPDFObjGen catalog;            // the cut's catalog, under the id of the file's
    QPDFObjGen tree;               // the cut's page tree, under the id of the page's parent
    std::set<QPDFObjGen> objects;  // the objects copied from the large file, page included
    // Attributes the page inherits from its ancestors, written into its dictionary in the cut.
    std::map<std::string, QPDFObjectHandle> inherited;
    QPDFObjectHandle parent;       // the page's /Parent in the large file
};

// Page `page` (an indirect page dictionary of `q`) with every object it reaches. Nothing when the
// page reaches more than `limit` objects or holds something the cut cannot carry (an object of a
// generation other than 0, an unreadable stream). qpdf's exceptions are caught here.
std::optional<LonePage> cut_out_page(QPDF& q, QPDFObjectHandle page, std::size_t limit);

// Brings the engine's save of the edited cut (`edited`) into `update`, opened on `file` (parsed as
// `q`) the page was cut from: the page (what it inherits left to its ancestors again when the edit
// kept it), the objects its contents and resources lead to that the edit changed, and the objects
// the engine made (listed in `created`: those nothing uses are for the caller to drop). Returns the
// objects the grafted ones no longer refer to. Nothing (and no object put into `update`) when the
// edit changed anything else (an annotation, a form, the cut's catalog or page tree), changed a
// content stream another page shares, or wrote something unexpected. qpdf's exceptions are caught.
std::optional<std::vector<QPDFObjGen>> graft_page(QPDF& q, FileUpdate& update, const LonePage& cut,
                                                  const Bytes& file, const Bytes& edited,
                                                  std::vector<QPDFObjGen>& created);

}  // namespace pdf
