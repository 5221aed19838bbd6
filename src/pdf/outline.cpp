/*
 * Flattens the engine's bookmark tree into a list in which each bookmark comes before its
 * children. `collect_document_outline` walks the top-level chain and hands each bookmark to
 * `collect_outline`, which appends one entry and then recurses into the children. One
 * `OutlineWalk` serves the whole document, so the visited set and the entry cap hold across
 * top-level branches. The index path is a single vector that the recursion extends and shortens in
 * place.
 */
#include "pdf/outline.h"

#include "pdf/text_encoding.h"

namespace pdf {

namespace {

std::optional<std::int32_t> destination_page(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark) {
    FPDF_DEST dest = engine().FPDFBookmark_GetDest(document, bookmark);
    if (dest == nullptr) return std::nullopt;
    const int page = engine().FPDFDest_GetDestPageIndex(document, dest);
    if (page < 0) return std::nullopt;
    return page;
}

// No action gives false, so a bookmark with neither action nor destination is not taken for one
// that leads elsewhere.
bool leads_elsewhere(FPDF_BOOKMARK bookmark) {
    constexpr unsigned long kActionGoTo = 1;
    FPDF_ACTION action = engine().FPDFBookmark_GetAction(bookmark);
    return action != nullptr && engine().FPDFAction_GetType(action) != kActionGoTo;
}

// True when the walk may list `bookmark` (and records it as seen).
bool admit(FPDF_BOOKMARK bookmark, OutlineWalk& walk) {
    // The cap is tested before the insertion, so a bookmark refused for it is not recorded as
    // visited.
    if (bookmark == nullptr || walk.entries >= kOutlineMaxEntries) return false;
    return walk.visited.insert(bookmark).second;
}

}  // namespace

void collect_outline(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark, std::vector<std::size_t>& index_path,
                     std::vector<OutlineEntry>& out, OutlineWalk& walk) {
    // An empty path would make `index_path.size() - 1` wrap around below.
    if (index_path.empty() || index_path.size() > kOutlineMaxDepth) return;
    if (!admit(bookmark, walk)) return;
    ++walk.entries;

    std::string title = engine_text([&](void* buffer, unsigned long size) {
        return engine().FPDFBookmark_GetTitle(bookmark, buffer, size);
    });
    if (title.empty()) title = "Sans titre";
    out.push_back(OutlineEntry{destination_page(document, bookmark), std::move(title), index_path,
                               index_path.size() - 1, leads_elsewhere(bookmark)});
    if (index_path.size() >= kOutlineMaxDepth) return;  // the children would lie past the depth cap

    std::size_t position = 0;
    for (FPDF_BOOKMARK child = engine().FPDFBookmark_GetFirstChild(document, bookmark); child != nullptr;
         child = engine().FPDFBookmark_GetNextSibling(document, child), ++position) {
        // A sibling chain that loops comes back to a bookmark already listed: stop there.
        if (walk.visited.contains(child) || walk.entries >= kOutlineMaxEntries) break;
        // The entry above holds its own copy of the path, so it can change here: under {2}, the
        // second child is listed as {2, 1}, and the pop restores {2}.
        index_path.push_back(position);
        collect_outline(document, child, index_path, out, walk);
        index_path.pop_back();
    }
}

std::vector<OutlineEntry> collect_document_outline(FPDF_DOCUMENT document) {
    std::vector<OutlineEntry> out;
    OutlineWalk walk;
    std::vector<std::size_t> index_path;
    std::size_t position = 0;
    for (FPDF_BOOKMARK top = engine().FPDFBookmark_GetFirstChild(document, nullptr); top != nullptr;
         top = engine().FPDFBookmark_GetNextSibling(document, top), ++position) {
        // `collect_outline` would merely skip a repeated bookmark while this loop kept circling
        // the chain; the break ends it.
        if (walk.visited.contains(top) || walk.entries >= kOutlineMaxEntries) break;
        index_path.assign(1, position);
        collect_outline(document, top, index_path, out, walk);
    }
    return out;
}

}  // namespace pdf
