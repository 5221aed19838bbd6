#pragma once
// Finding installed font files through fontconfig.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The file of the regular face of `family` when fontconfig has that exact family; none when it
// would substitute another family.
std::optional<std::filesystem::path> font_file_for_family(const std::string& family);

}  // namespace platform
