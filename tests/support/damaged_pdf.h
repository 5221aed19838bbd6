#pragma once
// Damaged PDF files written byte by byte, for the repair at opening. Each page shows "Page N" (its
// 1-based place in the intended order) in Helvetica at 72, 720.

#include <string>
#include <vector>

#include "pdf/bytes.h"

namespace test {

// A file of `objects` (bodies only, numbered from 1) with a cross-reference table and a trailer
// whose /Root is object 1.
pdf::Bytes raw_pdf(const std::vector<std::string>& objects);

// Three pages under a /Pages node that lists itself between the first and the second.
pdf::Bytes self_listing_page_tree();

// Three pages in 108 nested /Pages nodes: page 1 under the first node, page 2 under node 54
// (which turns its pages by 90 degrees), page 3 under node 108, which also lists node 50 again (a
// loop). The media box (400 × 800) and the font are inherited from the first node; every node's
// /Count says 1. `padding` bytes of an unreferenced stream make the file as large as needed.
pdf::Bytes deep_looping_page_tree(std::size_t padding = 0);

// A sound two-page file followed by an incremental update cut short: an unterminated object that
// would replace page 2's content, a broken cross-reference section, /Prev 123456789 and
// startxref 1.
pdf::Bytes file_with_cut_update();
// The two-page file before that update.
pdf::Bytes intact_revision_of_cut_update();

// Two pages whose first page dictionary holds `depth` nested arrays (/Deep [[[…]]]), deeper than
// any reader parses: the engine cannot read that page, other readers drop the array.
pdf::Bytes deeply_nested_first_page(std::size_t depth = 100000);

// The two-page file cut in the middle of page 2's content stream: no end of that stream, no
// cross-reference table, no trailer.
pdf::Bytes file_cut_in_second_stream();

// One page whose /Parent is the first of 108 nested /Pages nodes, none of which lists it: the last
// node lists itself. The catalog says /Count 1.
pdf::Bytes page_outside_its_tree();

// The two-page file followed by an update whose /Prev leads back to the update's own section.
pdf::Bytes cross_reference_loop();

// The two-page file followed by an update of garbage whose trailer has no /Root.
pdf::Bytes garbage_update_without_root();

}  // namespace test
