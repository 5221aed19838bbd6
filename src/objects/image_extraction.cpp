// Document::extract_images: every image placed on the pages written as a PNG file. Reads only.
#include "pdf/document.h"

#include <cerrno>
#include <cstdio>
#include <unordered_set>

#include <fmt/format.h>

#include "objects/repetition_key.h"
#include "pdf/engine.h"
#include "pdf/file_io.h"
#include "pdf/page_object_bounds.h"
#include "pdf/pdfium_types.h"
#include "platform/image_codec.h"

namespace {

constexpr int kLastCounter = 9999;

bool taken(const std::filesystem::path& path) {
    std::error_code error;
    (void)std::filesystem::symlink_status(path, error);
    return !error;
}

// `path` itself when free, else "{stem} ({k}).{extension}" beside it with the first free k from 2;
// nothing when all of them are taken.
std::optional<std::filesystem::path> free_name(const std::filesystem::path& path) {
    if (!taken(path)) return path;
    const std::string stem = path.has_stem() ? path.stem().string() : "image";
    const std::string extension = path.has_extension() ? path.extension().string() : std::string();
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    for (int k = 2; k <= kLastCounter; ++k) {
        std::filesystem::path candidate = folder / fmt::format("{} ({}){}", stem, k, extension);
        if (!taken(candidate)) return candidate;
    }
    return std::nullopt;
}

pdf::Status write_png(const std::filesystem::path& path, const platform::RgbaImage& image) {
    const auto cannot_write = [&](const std::string& cause) {
        return pdf::fail(AppError::format("Écriture de {} impossible : {}", path.string(), cause));
    };
    auto png = platform::encode_png(image);
    if (!png) return cannot_write(png.error());
    // A new file only: a name taken meanwhile is not replaced.
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (file == nullptr) return cannot_write(pdf::describe_file_system_error(std::error_code(errno, std::generic_category())));
    const bool written = std::fwrite(png->data(), 1, png->size(), file) == png->size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return cannot_write(pdf::describe_file_system_error(std::error_code(EIO, std::generic_category())));
    }
    return {};
}

}  // namespace

pdf::Result<std::vector<std::filesystem::path>> Document::extract_images(const std::filesystem::path& folder,
                                                                         std::uint32_t min_width,
                                                                         std::uint32_t min_height, bool dedupe) const {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return pdf::fail(AppError::from_file_system(error));
    std::vector<std::filesystem::path> written;
    std::unordered_set<std::uint64_t> seen;
    const pdf::PdfiumApi& api = pdf::engine();
    for (std::size_t p = 0; p < page_count(); ++p) {
        auto page = this->page(p);
        if (!page) return pdf::fail(page.error());
        pdf::Status failed;
        pdf::for_each_page_object(page->get(), [&](std::uint64_t i, FPDF_PAGEOBJECT object) {
            if (api.FPDFPageObj_GetType(object) != pdf::pdfium::kPageObjectImage) return true;
            auto image = image_object_bitmap(page->get(), object);
            if (!image) return true;  // an image the engine cannot draw is passed over
            if (std::uint32_t(image->width) < min_width || std::uint32_t(image->height) < min_height) return true;
            if (dedupe && !seen.insert(objects::repetition_key(*image)).second) return true;
            const std::filesystem::path wanted = folder / fmt::format("page-{:03}-image-{:03}.png", p + 1, i + 1);
            const auto path = free_name(wanted);
            if (!path) {
                // Every numbered name is taken: writing over one would destroy a file.
                failed = pdf::fail(AppError::format("Écriture de {} impossible : {}", wanted.string(),
                                                    "tous les noms de fichier sont pris"));
                return false;
            }
            failed = write_png(*path, *image);
            if (!failed) return false;
            written.push_back(*path);
            return true;
        });
        if (!failed) return pdf::fail(failed.error());
    }
    return written;
}
