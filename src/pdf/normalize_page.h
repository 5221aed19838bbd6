#pragma once
// Inside normalisation: what the spacing fold needs to know of one page.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pdf/content.h"
#include "pdf/normalize.h"

namespace normalize {

struct PageFacts {
    // Resource names of the page's Type0 fonts, with how their codes are cut (null: unknown).
    std::map<std::string, std::shared_ptr<const CodeSpace>> composite_fonts;
    // Resource names of the page's image XObjects: drawing them is not affected by text spacing.
    std::set<std::string> image_names;
};

// The page's operations with Tc and Tw folded into TJ arrays; nothing when the page cannot be
// folded without changing what it draws (or uses the operators wrongly).
std::optional<std::vector<pdf::ContentOperation>> fold_spacing(const std::vector<pdf::ContentOperation>& operations,
                                                               const PageFacts& facts);

}  // namespace normalize
