#pragma once
// What leads into the pages of merged files: each source's bookmarks and named destinations, and
// the destinations of its links. The engine's page import copies pages only; an internal link
// that named a destination would lead nowhere, and one that named a page loses its target.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/bytes.h"

namespace organise {

// One source of a merge: the file, and where its pages start in the merged file.
struct MergedSource {
    std::filesystem::path path;
    std::size_t first_page = 0;
    std::size_t page_count = 0;
};

// `merged` (the engine's file of all the sources' pages, in order) with the sources' bookmarks,
// in source order (each source's under an entry named after its file when there are several),
// their named destinations (a name an earlier source already used is renamed, and the source's
// links and bookmarks follow the new name) and their links' destinations. Nothing when there is
// nothing to carry. A source the object model cannot read, or whose page count differs from the
// engine's, keeps its pages but brings nothing else.
pdf::Result<std::optional<pdf::Bytes>> carry_navigation(const pdf::Bytes& merged, const std::vector<MergedSource>& sources);

}  // namespace organise
