/*
 * Works out where the remembered signature lives from environment lookups, and reads it back. A
 * missing folder, an unreadable file and bytes that are no image all end as an empty result.
 */
#include "inserts/signature_store.h"

#include "pdf/file_io.h"
#include "platform/image_codec.h"

namespace signature {

std::optional<std::filesystem::path> config_dir(const platform::EnvReader& env) {
    // An empty variable counts as unset and falls through to the next source.
    if (auto folder = env("VIVEDAD_CONFIG_DIR"); folder && !folder->empty()) return std::filesystem::path(*folder);
    if (auto appdata = env("APPDATA"); appdata && !appdata->empty()) return std::filesystem::path(*appdata) / "vivedad";
    if (auto user = platform::user_data_folder(env)) return *user / "vivedad";
    return std::nullopt;
}

std::optional<std::filesystem::path> signature_path(const platform::EnvReader& env) {
    auto folder = config_dir(env);
    if (!folder) return std::nullopt;
    return *folder / "signature.png";
}

std::optional<pdf::Bytes> load_saved(const std::filesystem::path& path) {
    auto bytes = pdf::read_whole_file(path);
    // The read is tested first because decoding dereferences it.
    if (!bytes || !platform::decode_image(*bytes)) return std::nullopt;
    return std::move(*bytes);
}

}  // namespace signature
