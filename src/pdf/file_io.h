#pragma once
// Whole-file reading and the durable write that saving builds on. Plain POSIX calls; errors are
// the system's codes, worded by the caller.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <system_error>

#include "pdf/bytes.h"

namespace pdf {

// Reads the whole regular file, as large as it was when opened. A FIFO, a device or a socket is
// refused with `not_a_regular_file()` without waiting on it; a size that cannot be held in memory
// gives `std::errc::not_enough_memory`.
std::expected<Bytes, std::error_code> read_whole_file(const std::filesystem::path& path);

// How far a write goes before it counts as done.
enum class Durability : std::uint8_t {
    // The data, and for a replacement the new name, are flushed to stable storage: a power cut
    // right after cannot lose them.
    Synced,
    // Nothing is flushed: other programs see the former or the new file whole (a replacement is
    // still one rename), but a power cut may lose the change. For small files the program can do
    // without, written where a flush would hold up the window.
    Unsynced,
};

// Creates or truncates `path` (never through a symbolic link), writes `bytes`, gives the file the
// permission bits `mode` when present, and flushes it to stable storage unless told otherwise. A
// file this call created or truncated is removed again when a later step fails.
std::expected<void, std::error_code> write_file_synced(const std::filesystem::path& path, const Bytes& bytes,
                                                       std::optional<unsigned> mode,
                                                       Durability durability = Durability::Synced);

// The permission bits of an existing regular file, or nothing.
std::optional<unsigned> file_mode(const std::filesystem::path& path);

// Renames `from` over `to` in one step (an existing `to` is replaced atomically), then, when
// synced, flushes the folder so the new name survives a crash.
std::expected<void, std::error_code> replace_file(const std::filesystem::path& from,
                                                  const std::filesystem::path& to,
                                                  Durability durability = Durability::Synced);

// Whether `path` is an existing file its owner marked as not to be changed: the system refuses to
// let this process write it, or none of its write permission bits is set (which an administrator's
// process could otherwise ignore). A missing file is not read-only.
bool is_read_only(const std::filesystem::path& path);

// The canonical form of `path`, or `path` itself when it cannot be resolved.
std::filesystem::path canonical_or_same(const std::filesystem::path& path);

}  // namespace pdf

namespace pdf {

// The error `read_whole_file` gives for anything but a regular file or a folder.
std::error_code not_a_regular_file();

// A fresh temporary name in the folder of `target`: short and unique, whatever the target's name.
std::filesystem::path temporary_save_path(const std::filesystem::path& target);

struct ReplaceError {
    enum class Step : std::uint8_t { Write, Rename, CopyIntoLinkedFile };
    Step step;
    std::error_code code;
    // Where the complete new bytes stay when copying them into a linked file failed.
    std::filesystem::path kept;
};

// Replaces the whole content of `target`: the bytes go to a temporary file beside it, flushed to
// disk when synced, which is then renamed over it, keeping its permission bits. On a failure up
// to there the former file is as it was and no temporary file is left.
//
// A file with several hard links would lose them to a rename (the other names would keep the old
// bytes): once the temporary file holds every byte, they are copied into the target itself, which
// keeps its identity, and the temporary file is removed. Should that copy fail, the temporary
// file stays, complete, and the error names it.
std::expected<void, ReplaceError> replace_file_contents(const std::filesystem::path& target, const Bytes& bytes,
                                                        Durability durability = Durability::Synced);

}  // namespace pdf
