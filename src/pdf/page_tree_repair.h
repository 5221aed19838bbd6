#pragma once
// Mending a page tree the engine cannot walk: a node that lists itself or an ancestor among its
// kids, a node reached twice, kids that are not dictionaries, counts that do not add up, kids
// whose /Parent names another node, or a tree too deep to walk safely. Such a tree is rebuilt
// flat: the catalog's /Pages node keeps its object and lists every page reachable from it, each
// node walked once, in the order of a depth-first walk, each page holding the attributes it
// inherited on the way (/Resources, /MediaBox, /CropBox, /Rotate). A page listed twice stays
// listed twice, as readers show it (the second place gets a copy). A tree that reaches no page at
// all lists instead every /Type /Page object of the file, with what each inherits through its own
// /Parent chain. A sound tree is left exactly as it is.

#include <optional>

#include "pdf/bytes.h"

class QPDF;

namespace pdf {

// Rebuilds the page tree of `q` when it is not sound; true when it did. qpdf's exceptions are the
// caller's to catch.
bool rebuild_broken_page_tree(QPDF& q);

// The file with its page tree rebuilt, or nothing when the tree is sound, the file cannot be read,
// or qpdf had to reconstruct the file to read it (damage that the recovery of damaged files
// handles as a whole, pdf/damaged_file.h). Never reports an error.
std::optional<Bytes> rebuild_broken_page_tree(const Bytes& file);

}  // namespace pdf
