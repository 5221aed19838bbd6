#pragma once
// The bookmark tree read through the engine as a flat, depth-first list.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "pdf/engine.h"

namespace pdf {

struct OutlineEntry {
    std::optional<std::int32_t> target_page;  // 0-based page of the bookmark's own destination
    std::string title;                        // "Sans titre" when it has none
    std::vector<std::size_t> index_path;      // positions among siblings, top level first
    std::size_t depth = 0;                    // index_path.size() - 1
    // Its action goes where the program does not follow (a web address, another file, a
    // program): without a target page it is not a bookmark whose page is gone.
    bool leads_elsewhere = false;
};

// Deepest index path listed: crafted files can nest bookmarks without end.
inline constexpr std::size_t kOutlineMaxDepth = 65;
// Most entries one walk lists: a file can hold a bookmark tree far larger than anyone reads.
inline constexpr std::size_t kOutlineMaxEntries = 100'000;

// What one walk over a document's outline has seen. Bookmarks can be linked in a cycle (a child
// pointing back at its parent, a sibling chain looping), so every bookmark is listed once at most.
struct OutlineWalk {
    std::unordered_set<FPDF_BOOKMARK> visited;
    std::size_t entries = 0;
};

// Appends `bookmark` (whose index path is `index_path`) and all its descendants, depth first, to
// `out`. Stops below kOutlineMaxDepth levels, at a bookmark already visited in `walk`, and after
// kOutlineMaxEntries entries. Never fails: unreadable titles and destinations give the defaults.
void collect_outline(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark, std::vector<std::size_t>& index_path,
                     std::vector<OutlineEntry>& out, OutlineWalk& walk);

// The whole outline of a document: collect_outline for each top-level bookmark in one walk.
std::vector<OutlineEntry> collect_document_outline(FPDF_DOCUMENT document);

}  // namespace pdf
