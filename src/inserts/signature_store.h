#pragma once
// The configuration folder of the program, and the remembered handwritten signature in it.

#include <filesystem>
#include <optional>

#include "pdf/bytes.h"
#include "platform/environment.h"

namespace signature {

// The configuration folder: $VIVEDAD_CONFIG_DIR when set and not empty (used as it is), else
// "vivedad" in $APPDATA when that is set and not empty, else "vivedad" in this platform's per-user
// application-data folder ($XDG_CONFIG_HOME, else ~/.config), else none. Neither created nor
// checked; cannot fail.
std::optional<std::filesystem::path> config_dir(const platform::EnvReader& env = platform::process_env);

// "signature.png" in the configuration folder; none without one.
std::optional<std::filesystem::path> signature_path(const platform::EnvReader& env = platform::process_env);

// The file's bytes when it can be read and decodes as an image (the pixels are only a check);
// none otherwise, without a message.
std::optional<pdf::Bytes> load_saved(const std::filesystem::path& path);

}  // namespace signature
