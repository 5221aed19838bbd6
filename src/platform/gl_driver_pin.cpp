/*
 * In AddressSanitizer builds, collects the paths of loaded modules that look like Mesa drivers and
 * reopens each with a flag that forbids unloading it.
 */
#include "platform/gl_driver_pin.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace {

bool is_gl_driver(std::string_view path) {
    constexpr std::string_view kSuffix = "_dri.so";
    // The size test keeps the start given to substr from wrapping around on a path shorter than
    // the suffix.
    return path.find("/dri/") != std::string_view::npos && path.size() > kSuffix.size() &&
           path.substr(path.size() - kSuffix.size()) == kSuffix;
}

}  // namespace

void keep_gl_driver_loaded() {
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            if (info->dlpi_name != nullptr && is_gl_driver(info->dlpi_name)) {
                static_cast<std::vector<std::string>*>(found)->emplace_back(info->dlpi_name);
            }
            // Zero continues the walk; another value would end it at this module.
            return 0;
        },
        &drivers);
    // RTLD_NOLOAD loads nothing new; the handle's reference is kept on purpose.
    for (const std::string& driver : drivers) dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace platform
