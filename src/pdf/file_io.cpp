#include "pdf/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pdf {

namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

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

}  // namespace

std::expected<Bytes, std::error_code> read_whole_file(const std::filesystem::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return std::unexpected(last_error());
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return std::unexpected(last_error());
    if (S_ISDIR(info.st_mode)) return std::unexpected(std::make_error_code(std::errc::is_a_directory));
    // Read straight into the buffer; the size is a hint only (the file may grow meanwhile).
    Bytes bytes(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 1 << 16);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(last_error());
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

std::expected<void, std::error_code> write_file_synced(const std::filesystem::path& path, const Bytes& bytes,
                                                       std::optional<unsigned> mode) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (file.get() < 0) return std::unexpected(last_error());
    const auto failed = [&](std::error_code error) -> std::expected<void, std::error_code> {
        ::unlink(path.c_str());
        return std::unexpected(error);
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        if (put < 0) {
            if (errno == EINTR) continue;
            return failed(last_error());
        }
        written += static_cast<std::size_t>(put);
    }
    if (mode && ::fchmod(file.get(), *mode) != 0) return failed(last_error());
    if (::fsync(file.get()) != 0) return failed(last_error());
    if (std::error_code error = file.close()) return failed(error);
    return {};
}

std::optional<unsigned> file_mode(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<unsigned>(info.st_mode & 07777);
}

std::expected<void, std::error_code> replace_file(const std::filesystem::path& from,
                                                  const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return std::unexpected(last_error());
    // Best effort: without it the rename may not survive a power cut, but the data is safe either way.
    std::filesystem::path folder = to.parent_path();
    if (folder.empty()) folder = ".";
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return {};
}

std::filesystem::path canonical_or_same(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path resolved = std::filesystem::canonical(path, ec);
    return ec ? path : resolved;
}

}  // namespace pdf

namespace pdf {

std::filesystem::path temporary_save_path(const std::filesystem::path& target) {
    // A leading dot starts a hidden name, not an extension; std::filesystem agrees.
    std::filesystem::path temporary = target;
    temporary.replace_extension("pdf.tmp");
    return temporary;
}

}  // namespace pdf
