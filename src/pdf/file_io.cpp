#include "pdf/file_io.h"

#include <atomic>
#include <cerrno>
#include <new>
#include <random>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/core.h>

namespace pdf {

namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

class FileKindCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "file kind"; }
    std::string message(int) const override { return "not a regular file"; }
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, reporting the error a delayed write may surface only here.
    std::error_code close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? std::error_code{} : last_error();
    }

private:
    int fd_;
};

// Writes every byte to `fd`, resuming after interruptions.
std::error_code write_all(int fd, const Bytes& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (put < 0) {
            if (errno == EINTR) continue;
            return last_error();
        }
        written += static_cast<std::size_t>(put);
    }
    return {};
}

}  // namespace

std::expected<Bytes, std::error_code> read_whole_file(const std::filesystem::path& path) {
    // Non-blocking, so a FIFO or a device under the name cannot hang the open; the check below
    // turns them away before any read.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) return std::unexpected(last_error());
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return std::unexpected(last_error());
    if (S_ISDIR(info.st_mode)) return std::unexpected(std::make_error_code(std::errc::is_a_directory));
    if (!S_ISREG(info.st_mode)) return std::unexpected(not_a_regular_file());
    // No more than the size the file had when opened: a file growing meanwhile cannot make the
    // read endless, and its bytes are those of one moment.
    const auto size = static_cast<std::size_t>(info.st_size);
    Bytes bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return std::unexpected(std::make_error_code(std::errc::not_enough_memory));
    } catch (const std::length_error&) {
        return std::unexpected(std::make_error_code(std::errc::not_enough_memory));
    }
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(file.get(), bytes.data() + filled, size - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(last_error());
        }
        if (got == 0) break;  // the file shrank meanwhile
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

std::expected<void, std::error_code> write_file_synced(const std::filesystem::path& path, const Bytes& bytes,
                                                       std::optional<unsigned> mode, Durability durability) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (file.get() < 0) return std::unexpected(last_error());
    const auto failed = [&](std::error_code error) -> std::expected<void, std::error_code> {
        ::unlink(path.c_str());
        return std::unexpected(error);
    };
    if (std::error_code error = write_all(file.get(), bytes)) return failed(error);
    if (mode && ::fchmod(file.get(), *mode) != 0) return failed(last_error());
    if (durability == Durability::Synced && ::fsync(file.get()) != 0) return failed(last_error());
    if (std::error_code error = file.close()) return failed(error);
    return {};
}

std::optional<unsigned> file_mode(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<unsigned>(info.st_mode & 07777);
}

std::expected<void, std::error_code> replace_file(const std::filesystem::path& from,
                                                  const std::filesystem::path& to, Durability durability) {
    if (::rename(from.c_str(), to.c_str()) != 0) return std::unexpected(last_error());
    if (durability == Durability::Unsynced) return {};
    // Best effort: without it the rename may not survive a power cut, but the data is safe either way.
    std::filesystem::path folder = to.parent_path();
    if (folder.empty()) folder = ".";
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return {};
}

bool is_read_only(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if ((info.st_mode & 0222) == 0) return true;
    return ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS);
}

std::filesystem::path canonical_or_same(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path resolved = std::filesystem::canonical(path, ec);
    return ec ? path : resolved;
}

}  // namespace pdf

namespace pdf {

std::filesystem::path temporary_save_path(const std::filesystem::path& target) {
    // Short whatever the target's name (a 255-byte name plus a suffix would be too long for the
    // folder), hidden, and unique so that two saves into one folder never share it.
    static std::atomic<unsigned> sequence{0};
    std::random_device random;
    const std::string name = fmt::format(".zoxa-{}-{}-{:08x}.tmp", ::getpid(), sequence.fetch_add(1), random());
    return target.parent_path() / name;
}

namespace {

// The number of names of the regular file `path`; 0 when there is none.
nlink_t link_count(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return info.st_nlink;
}

// Writes `bytes` into the existing file `path` in place, then flushes it when synced.
std::expected<void, std::error_code> overwrite_in_place(const std::filesystem::path& path, const Bytes& bytes,
                                                        Durability durability) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW));
    if (file.get() < 0) return std::unexpected(last_error());
    if (std::error_code error = write_all(file.get(), bytes)) return std::unexpected(error);
    if (durability == Durability::Synced && ::fsync(file.get()) != 0) return std::unexpected(last_error());
    if (std::error_code error = file.close()) return std::unexpected(error);
    return {};
}

}  // namespace

std::expected<void, ReplaceError> replace_file_contents(const std::filesystem::path& target, const Bytes& bytes,
                                                        Durability durability) {
    const std::filesystem::path temporary = temporary_save_path(target);
    // The new file keeps the permissions the user gave the old one.
    if (auto written = write_file_synced(temporary, bytes, file_mode(target), durability); !written) {
        return std::unexpected(ReplaceError{ReplaceError::Step::Write, written.error(), {}});
    }
    if (link_count(target) > 1) {
        if (auto copied = overwrite_in_place(target, bytes, durability); !copied) {
            return std::unexpected(ReplaceError{ReplaceError::Step::CopyIntoLinkedFile, copied.error(), temporary});
        }
        ::unlink(temporary.c_str());
        return {};
    }
    if (auto replaced = replace_file(temporary, target, durability); !replaced) {
        ::unlink(temporary.c_str());
        return std::unexpected(ReplaceError{ReplaceError::Step::Rename, replaced.error(), {}});
    }
    return {};
}

const std::error_category& file_kind_category() {
    static const FileKindCategory category;
    return category;
}

std::error_code not_a_regular_file() { return {1, file_kind_category()}; }

}  // namespace pdf
