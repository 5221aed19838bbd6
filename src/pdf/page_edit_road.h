#pragma once

namespace pdf {

// Which document an engine edit of one page's objects works on (pdf::edit_page_objects): `Auto`
// cuts the page out of a large file the engine wrote and edits it alone when that file allows it,
// `Alone` does so whatever the file's size, `Whole` always edits the whole document. The window
// always edits by `Auto`; tests and benchmarks compare the two roads.
enum class PageEditRoad { Auto, Alone, Whole };

}  // namespace pdf
