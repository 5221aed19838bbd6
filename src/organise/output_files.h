#pragma once
// Files the organisation operations write (extracts, split pages, merges, built PDFs, images) and
// the names the commands give them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "pdf/app_error.h"
#include "pdf/bytes.h"

namespace pdf {

// Writes `bytes` to a temporary file beside `path`, flushes it and renames it over `path`, so
// that `path` is either left as it was or holds the whole new file. An existing file is replaced and keeps its
// permission bits. Fails with the file system's error.
Status write_new_file(const std::filesystem::path& path, const Bytes& bytes);

// `path` with the extension `extension` (without its dot) added when its file name has none (no
// dot, or only a leading one). The commands that add an extension check the final path before
// writing, since the user never saw that name.
std::filesystem::path with_default_extension(const std::filesystem::path& path, std::string_view extension);

// The document's file name without its last extension (".profil" stays whole), or `fallback`
// when there is no path, no file name or the stem is not valid UTF-8.
std::string document_stem(const std::optional<std::filesystem::path>& path, std::string_view fallback);

}  // namespace pdf
