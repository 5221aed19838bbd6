/*
 * Checks where the saved signature lives and what is read back from there. The location tests pass
 * a lookup function in place of the real environment, so the machine running them has no influence
 * on the result. The loading test writes real files into a temporary folder and reads them through
 * the same call.
 */
#include "inserts/signature_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "platform/image_codec.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(ConfigDir, ResolutionOrder) {
    struct Case {
        std::map<std::string, std::string> env;
        std::optional<fs::path> want;
    };
    const Case cases[] = {
        {{{"VIVEDAD_CONFIG_DIR", "/cfg"}, {"APPDATA", "/app"}, {"HOME", "/h"}}, "/cfg"},
        {{{"VIVEDAD_CONFIG_DIR", ""}, {"APPDATA", "/app"}}, "/app/vivedad"},
        {{{"APPDATA", ""}, {"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/h"}}, "/xdg/vivedad"},
        {{{"HOME", "/h"}}, "/h/.config/vivedad"},
        {{{"VIVEDAD_CONFIG_DIR", ""}, {"APPDATA", ""}, {"HOME", ""}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        auto env = [&](const char* name) -> std::optional<std::string> {
            auto found = cases[i].env.find(name);
            if (found == cases[i].env.end()) return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(signature::config_dir(env), cases[i].want);
        // Both functions must agree: a file path exists exactly when a folder does.
        auto path = signature::signature_path(env);
        EXPECT_EQ(path.has_value(), cases[i].want.has_value());
        if (path) {
            EXPECT_EQ(*path, *cases[i].want / "signature.png");
        }
    }
}

TEST(LoadSaved, KeepsTheBytesOfADecodableImageOnly) {
    test::TempDir dir;
    platform::RgbaImage image{2, 1, {17, 24, 39, 255, 0, 0, 0, 0}};
    auto png = platform::encode_png(image);
    ASSERT_TRUE(png);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded.
    std::ofstream(dir / "signature.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    std::ofstream(dir / "text.png") << "pas une image";

    // The result is the file's own bytes, neither pixels nor a fresh encoding.
    EXPECT_EQ(signature::load_saved(dir / "signature.png"), pdf::Bytes(png->begin(), png->end()));
    EXPECT_FALSE(signature::load_saved(dir / "text.png"));
    EXPECT_TRUE(fs::exists(dir / "text.png"));  // left on disk
    EXPECT_FALSE(signature::load_saved(dir / "missing.png"));
}

}  // namespace
