#include "organise/output_files.h"

#include "pdf/file_io.h"
#include "platform/utf8.h"

namespace pdf {

Status write_new_file(const std::filesystem::path& path, const Bytes& bytes) {
    if (auto replaced = replace_file_contents(path, bytes); !replaced) {
        return fail(pdf::AppError::from_file_system(replaced.error().code));
    }
    return {};
}

std::filesystem::path with_default_extension(const std::filesystem::path& path, std::string_view extension) {
    const std::filesystem::path name = path.filename();
    // "." and ".." name folders, not files: there is nothing to add an extension to.
    if (name.empty() || name == "." || name == ".." || name.has_extension()) return path;
    std::filesystem::path extended = path;
    extended += ".";
    extended += std::string(extension);
    return extended;
}

std::string document_stem(const std::optional<std::filesystem::path>& path, std::string_view fallback) {
    if (!path || !path->has_filename()) return std::string(fallback);
    const std::string stem = path->stem().string();
    // A name that does not round-trip through UTF-16 is not valid UTF-8.
    if (stem.empty() || platform::utf16_to_utf8(platform::utf8_to_utf16(stem)) != stem) return std::string(fallback);
    return stem;
}

}  // namespace pdf
