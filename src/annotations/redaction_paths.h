#pragma once
// Painted paths of page content cut at redaction zones: the construction operations of a path
// are read into geometry, and a path that reaches into a zone is written again as the parts of
// its stroke, fill and clip that lie outside the zones.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "annotations/path_cutting.h"
#include "pdf/content.h"
#include "pdf/content_walk.h"
#include "pdf/matrix.h"
#include "pdf/page_elements.h"

namespace pdf {

// A path being built: its construction operations as the content gave them, the same read as
// geometry, and the clipping operator (W or W*) given before its painting, if any.
struct PendingPath {
    std::vector<ContentOperation> construction;
    geometry::Path path;
    std::string clip;

    // Reads one construction operation; one whose operands are not numbers adds nothing, as
    // readers skip it.
    void add(ContentOperation operation);
    bool empty() const { return construction.empty() && clip.empty(); }
};

// The operations that replace `path` ended by `paint` (a painting operator or n) under the
// transformation `ctm` and the dash pattern `dash`, when the path reaches into one of the zones
// (rectangles of the page's user space): its stroke, fill and clip keep what lies outside the
// zones, and nothing of it inside them is left. Nothing when the path stays clear of every zone.
std::optional<std::vector<ContentOperation>> cut_painted_path(const PendingPath& path, std::string_view paint,
                                                              const Matrix& ctm, const DashPattern& dash,
                                                              const std::vector<Rect>& zones);

}  // namespace pdf
