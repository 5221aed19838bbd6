#pragma once
// Stand-ins for the icon cache's GPU side and rasteriser, so the cache and the icon buttons can be
// tested without an OpenGL context: they record what was asked of them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/icons.h"

namespace test {

struct UploadLog {
    struct Upload {
        std::string name;
        platform::RgbaImage image;
        ImTextureID id;
    };
    std::vector<Upload> uploads;
    bool refuse = false;  // answer every upload with "no texture"
    int replaced = 0;     // pixels replaced in a texture already uploaded
};

class FakeUploader final : public app::TextureUploader {
public:
    explicit FakeUploader(std::shared_ptr<UploadLog> log) : log_(std::move(log)) {}
    std::optional<ImTextureID> upload(const std::string& name, const platform::RgbaImage& image) override {
        if (log_->refuse) return std::nullopt;
        // Ids 1, 2, 3…: distinct and never the font atlas's null id.
        ImTextureID id = reinterpret_cast<ImTextureID>(std::uintptr_t(log_->uploads.size() + 1));
        log_->uploads.push_back({name, image, id});
        return id;
    }
    bool replace(ImTextureID id, const platform::RgbaImage& image) override {
        if (log_->refuse) return false;
        for (UploadLog::Upload& upload : log_->uploads) {
            if (upload.id != id) continue;
            upload.image = image;
            ++log_->replaced;
            return true;
        }
        return false;
    }

private:
    std::shared_ptr<UploadLog> log_;
};

struct RasterRequest {
    std::string name;
    app::IconColour colour;
    std::uint32_t pixel_size;
};

// An Icons cache with the fake uploader, drawing with the real rasteriser and recording requests.
struct RecordingIcons {
    std::shared_ptr<UploadLog> log = std::make_shared<UploadLog>();
    std::shared_ptr<std::vector<RasterRequest>> requests = std::make_shared<std::vector<RasterRequest>>();
    app::Icons icons{std::make_unique<FakeUploader>(log),
                     [requests = requests](std::string_view name, app::IconColour colour, std::uint32_t size) {
                         requests->push_back({std::string(name), colour, size});
                         return app::rasterize_icon(name, colour, size);
                     }};
};

}  // namespace test
