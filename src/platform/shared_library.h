#pragma once
// A dynamically loaded library (dlopen), closed when the owner is dropped.

#include <expected>
#include <string>
#include <utility>

#include "platform/failure.h"

namespace platform {

class SharedLibrary {
public:
    // Loads the library now, resolving all its symbols; LibraryNotLoaded with the loader's own
    // words (the path when it gave none) on failure.
    static std::expected<SharedLibrary, Failure> open(const std::string& path);

    // The address of an exported symbol, or null.
    void* symbol(const char* name) const noexcept;

    SharedLibrary(SharedLibrary&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary();

private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* handle_ = nullptr;
};

}  // namespace platform
