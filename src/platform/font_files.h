#pragma once
// Installed fonts through fontconfig: finding a face by family and style, listing the families,
// reading a font file.

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

struct _FcConfig;

namespace platform {

enum class FontSlant { Normal, Italic, Oblique };

// One face of an installed font file.
struct FontFace {
    std::filesystem::path file;
    // Position inside the file: 0 for a single-face file, the member's position in a collection
    // (named instances of a variable font also count as later faces).
    int index = 0;
    int weight = 400;  // on the 1–1000 scale of CSS and OpenType (400 regular, 700 bold)
    FontSlant slant = FontSlant::Normal;
};

struct FontRequest {
    std::string family;
    int weight = 400;  // 1–1000, as FontFace::weight
    int width = 100;   // percent of the normal width
    bool italic = false;
};

// An index of the installed fonts, scanned once when built and never refreshed: fonts installed
// later are not seen. Queries may run on any thread.
class FontDatabase {
public:
    // Scans the system's font folders. A configuration or folder that cannot be read contributes
    // no faces; never fails.
    FontDatabase();
    ~FontDatabase();
    FontDatabase(const FontDatabase&) = delete;
    FontDatabase& operator=(const FontDatabase&) = delete;

    // The face fontconfig picks as closest to the request, which may have another weight or
    // slant than asked. Nothing when no face of that family exists: fontconfig's answer from
    // another family is a substitute, not a match. Family names match as fontconfig compares
    // them, ignoring letter case and spaces.
    std::optional<FontFace> best_face(const FontRequest& request) const;

    // The first family name of every face, in the database's order; faces without one are left
    // out.
    std::vector<std::string> first_family_names() const;

    // The first family names of the TrueType faces whose character set holds `character`, each
    // once, in the database's order.
    std::vector<std::string> families_with_character(char32_t character) const;

    // How many times best_face has been asked since the database was built.
    std::uint64_t query_count() const noexcept { return queries_.load(); }

private:
    struct ConfigDestroy {
        void operator()(_FcConfig* config) const noexcept;
    };
    std::unique_ptr<_FcConfig, ConfigDestroy> config_;
    mutable std::atomic<std::uint64_t> queries_{0};
};

// The file of the regular face of `family` when fontconfig's current configuration has that
// family; none when it would substitute another family.
std::optional<std::filesystem::path> font_file_for_family(const std::string& family, int weight = 400);

// The whole content of a font file.
std::expected<std::vector<std::uint8_t>, std::error_code> read_font_file(
    const std::filesystem::path& path);

}  // namespace platform
