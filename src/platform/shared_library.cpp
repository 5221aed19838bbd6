/*
 * Gives one dlopen handle a single owner: a move hands it over and leaves null behind, which every
 * later use checks for. Addresses from symbol must not be used once the owner has closed the
 * library.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace platform {

std::expected<SharedLibrary, Failure> SharedLibrary::open(const std::string& path) {
    // Drops any older error, so the text read below belongs to this load.
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        return std::unexpected(Failure{Fault::LibraryNotLoaded, reason != nullptr ? std::string(reason) : path});
    }
    return SharedLibrary(handle);
}

void* SharedLibrary::symbol(const char* name) const noexcept {
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        if (handle_ != nullptr) dlclose(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

SharedLibrary::~SharedLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}

}  // namespace platform
