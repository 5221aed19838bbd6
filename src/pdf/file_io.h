#pragma once
// Whole-file reading and the durable write that saving builds on. Plain POSIX calls; errors are
// the system's codes, worded by the caller.

#include <expected>
#include <filesystem>
#include <optional>
#include <system_error>

#include "pdf/bytes.h"

namespace pdf {

// Reads the whole file.
std::expected<Bytes, std::error_code> read_whole_file(const std::filesystem::path& path);

// Creates or truncates `path` (never through a symbolic link), writes `bytes`, gives the file the
// permission bits `mode` when present, and flushes it to stable storage. A file this call created
// or truncated is removed again when a later step fails.
std::expected<void, std::error_code> write_file_synced(const std::filesystem::path& path, const Bytes& bytes,
                                                       std::optional<unsigned> mode);

// The permission bits of an existing regular file, or nothing.
std::optional<unsigned> file_mode(const std::filesystem::path& path);

// Renames `from` over `to` in one step (an existing `to` is replaced atomically), then flushes the
// folder so the new name survives a crash.
std::expected<void, std::error_code> replace_file(const std::filesystem::path& from,
                                                  const std::filesystem::path& to);

// The canonical form of `path`, or `path` itself when it cannot be resolved.
std::filesystem::path canonical_or_same(const std::filesystem::path& path);

}  // namespace pdf

namespace pdf {

// The temporary file a save writes first: beside the target, its extension replaced by "pdf.tmp"
// (rapport.pdf and rapport give rapport.pdf.tmp; .pdf gives .pdf.pdf.tmp).
std::filesystem::path temporary_save_path(const std::filesystem::path& target);

}  // namespace pdf
