/*
 * Answers font questions through fontconfig and reads font files from disk. A face request goes
 * through match_face(), which lets fontconfig choose the closest face, and then indexed_face(),
 * which looks that file and index up again and refuses it if the family is not the one asked for.
 * FontDatabase runs its queries on a configuration it owns, while font_file_for_family() uses
 * fontconfig's current one. read_font_file() stands apart and works with plain system calls.
 */
#include "platform/font_files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>

#include "platform/text_case.h"

namespace platform {
namespace {

struct PatternDestroy {
    void operator()(FcPattern* pattern) const noexcept { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDestroy>;

// The result points into text, so the string must outlive its use.
const FcChar8* fc_text(const std::string& text) { return reinterpret_cast<const FcChar8*>(text.c_str()); }

// Fontconfig treats family names that differ only in letter case (by Unicode case folding) or
// spaces as one family.
std::string family_key(std::string_view family) {
    std::string key = fold_case(family);
    std::erase(key, ' ');
    return key;
}

bool has_family(FcPattern* face, const std::string& family) {
    const std::string wanted = family_key(family);
    FcChar8* name = nullptr;
    // A face may carry several family names, for instance in different languages; the loop asks
    // for them by position until fontconfig has no more.
    for (int i = 0; FcPatternGetString(face, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (family_key(reinterpret_cast<const char*>(name)) == wanted) return true;
    }
    return false;
}

FontSlant slant_of(FcPattern* face) {
    int slant = FC_SLANT_ROMAN;
    if (FcPatternGetInteger(face, FC_SLANT, 0, &slant) != FcResultMatch) return FontSlant::Normal;
    if (slant == FC_SLANT_ITALIC) return FontSlant::Italic;
    if (slant == FC_SLANT_OBLIQUE) return FontSlant::Oblique;
    return FontSlant::Normal;
}

int weight_of(FcPattern* face) {
    double weight = FC_WEIGHT_REGULAR;
    // A weight that is absent or not a single number, such as the range of a variable font, counts
    // as regular.
    if (FcPatternGetDouble(face, FC_WEIGHT, 0, &weight) != FcResultMatch) return 400;
    // Fontconfig has a weight scale of its own: its 80 is regular and its 200 is bold, which
    // become 400 and 700 here.
    return static_cast<int>(std::lround(FcWeightToOpenTypeDouble(weight)));
}

struct FontSetDestroy {
    void operator()(FcFontSet* set) const noexcept { FcFontSetDestroy(set); }
};
using FontSet = std::unique_ptr<FcFontSet, FontSetDestroy>;

struct ObjectSetDestroy {
    void operator()(FcObjectSet* set) const noexcept { FcObjectSetDestroy(set); }
};

// The face as the database indexed it. A matched pattern is prepared for rendering and may say
// otherwise: fontconfig's synthetic-style rules mark a regular face bold or oblique when bold or
// italic was asked, meaning "embolden it" or "slant it".
std::optional<FontFace> indexed_face(FcConfig* config, const FcChar8* file, int index,
                                     const std::string& family) {
    Pattern wanted(FcPatternCreate());
    // Lists the properties the found patterns will carry; has_family(), weight_of() and slant_of()
    // below need exactly these three.
    const std::unique_ptr<FcObjectSet, ObjectSetDestroy> objects(
        FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, nullptr));
    if (!wanted || !objects) return std::nullopt;
    FcPatternAddString(wanted.get(), FC_FILE, file);
    FcPatternAddInteger(wanted.get(), FC_INDEX, index);
    const FontSet faces(FcFontList(config, wanted.get(), objects.get()));
    // This is where substitutes are dropped: if the family is not installed, the match names a
    // face of some other family, and its names do not fit.
    if (!faces || faces->nfont < 1 || !has_family(faces->fonts[0], family)) return std::nullopt;
    FontFace face;
    face.file = reinterpret_cast<const char*>(file);
    face.index = index;
    face.weight = weight_of(faces->fonts[0]);
    face.slant = slant_of(faces->fonts[0]);
    return face;
}

// A null configuration means fontconfig's current one.
std::optional<FontFace> match_face(FcConfig* config, const FontRequest& request) {
    Pattern pattern(FcPatternCreate());
    if (!pattern) return std::nullopt;
    // The asked family alone: the configuration's aliases would only add other families, whose
    // faces are refused anyway.
    FcPatternAddString(pattern.get(), FC_FAMILY, fc_text(request.family));
    // Converts the other way from weight_of(): a requested 700 becomes fontconfig's 200.
    FcPatternAddDouble(pattern.get(), FC_WEIGHT, FcWeightFromOpenTypeDouble(request.weight));
    FcPatternAddInteger(pattern.get(), FC_WIDTH, request.width);
    FcPatternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Fills in the properties the request leaves open, which fontconfig expects before a match.
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(config, pattern.get(), &result));
    if (!match) return std::nullopt;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    // file points into match, which therefore has to stay alive until indexed_face() has copied
    // the path.
    return indexed_face(config, file, index, request.family);
}

// Closes its descriptor on every way out of read_font_file(). Copying is disabled because two
// owners would close the same number twice; a negative value stands for a failed open and is not
// closed.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// To be called right after the failing call, before another one can change errno. In a return
// statement it runs before the FileDescriptor is destroyed, so close() cannot disturb the value.
std::error_code last_error() { return {errno, std::generic_category()}; }

}  // namespace

void FontDatabase::ConfigDestroy::operator()(_FcConfig* config) const noexcept {
    FcConfigDestroy(config);
}

FontDatabase::FontDatabase() : config_(FcInitLoadConfigAndFonts()) {
    // Never rescanned: the index stays what it was when the program started.
    if (config_) FcConfigSetRescanInterval(config_.get(), 0);
}

FontDatabase::~FontDatabase() = default;

std::optional<FontFace> FontDatabase::best_face(const FontRequest& request) const {
    // Counted before the configuration is checked, so requests that cannot be answered count too.
    // The counter is atomic and mutable because this const method may run on several threads at
    // once.
    queries_.fetch_add(1);
    // Without a configuration fontconfig would fall back on its current one: this index is empty.
    if (!config_) return std::nullopt;
    return match_face(config_.get(), request);
}

std::vector<std::string> FontDatabase::first_family_names() const {
    std::vector<std::string> names;
    if (!config_) return names;
    for (const FcSetName set : {FcSetSystem, FcSetApplication}) {
        // The set belongs to the configuration and must not be freed here; it can be null when the
        // configuration has no such set.
        const FcFontSet* faces = FcConfigGetFonts(config_.get(), set);
        if (faces == nullptr) continue;
        for (int i = 0; i < faces->nfont; ++i) {
            FcChar8* family = nullptr;
            if (FcPatternGetString(faces->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch) {
                // Names are not made unique: a family with four faces appears four times.
                names.emplace_back(reinterpret_cast<const char*>(family));
            }
        }
    }
    return names;
}

std::vector<std::string> FontDatabase::families_with_character(char32_t character) const {
    std::vector<std::string> families;
    if (!config_) return families;
    Pattern wanted(FcPatternCreate());
    const std::unique_ptr<FcCharSet, void (*)(FcCharSet*)> characters(FcCharSetCreate(), FcCharSetDestroy);
    const std::unique_ptr<FcObjectSet, ObjectSetDestroy> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    if (!wanted || !characters || !objects) return families;
    FcCharSetAddChar(characters.get(), character);
    // In a list query a character set matches the faces that contain all of its characters, here
    // just the one.
    FcPatternAddCharSet(wanted.get(), FC_CHARSET, characters.get());
    FcPatternAddString(wanted.get(), FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    const FontSet faces(FcFontList(config_.get(), wanted.get(), objects.get()));
    if (!faces) return families;
    for (int i = 0; i < faces->nfont; ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(faces->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
        std::string name(reinterpret_cast<const char*>(family));
        // Faces whose later family names differ can still share the first, so repeats are filtered
        // out here.
        if (std::find(families.begin(), families.end(), name) == families.end()) families.push_back(std::move(name));
    }
    return families;
}

std::optional<std::filesystem::path> font_file_for_family(const std::string& family, int weight) {
    // The null configuration selects fontconfig's current one; width and slant keep the defaults
    // of FontRequest, normal and upright.
    auto face = match_face(nullptr, FontRequest{.family = family, .weight = weight});
    if (!face) return std::nullopt;
    return std::move(face->file);
}

std::expected<std::vector<std::uint8_t>, std::error_code> read_font_file(
    const std::filesystem::path& path) {
    // Non-blocking open: a FIFO put where a font should be must not hang the caller.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) return std::unexpected(last_error());
    struct stat info {};
    // Asks about the open descriptor rather than the path, so the checks apply to the very file
    // that is read, even if the path is replaced meanwhile. Opening a directory for reading
    // succeeds, hence the explicit test.
    if (::fstat(file.get(), &info) != 0) return std::unexpected(last_error());
    if (S_ISDIR(info.st_mode)) return std::unexpected(std::make_error_code(std::errc::is_a_directory));
    if (!S_ISREG(info.st_mode)) return std::unexpected(std::make_error_code(std::errc::invalid_argument));
    std::vector<std::uint8_t> bytes;
    // The size is only a hint that saves reallocations; the loop reads until read() returns 0, so
    // a file that grows or shrinks meanwhile does not upset it.
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            // A signal interrupted the call before it read anything, so it is simply repeated.
            if (errno == EINTR) continue;
            return std::unexpected(last_error());
        }
        if (count == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    return bytes;
}

}  // namespace platform
