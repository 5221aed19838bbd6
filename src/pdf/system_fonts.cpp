/*
 * Turns family names and characters into embeddable font entries from the installed fonts. A
 * family lookup asks the database for four styles, keeps the faces that really have them, and
 * stores the result in a cache guarded by a mutex. Substitution for missing families and the
 * search by character both go through that lookup, so they share its cache; the character search
 * adds a second cache of its own. The picker's name list is computed separately from the database.
 */
#include "pdf/system_fonts.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <unordered_map>

#include "platform/text_case.h"

namespace pdf {
namespace {

// Weights of the styles asked from the database, and the lightest weight that counts as bold.
constexpr int regular_weight = 400;
constexpr int bold_weight = 700;
constexpr int min_bold_weight = 600;
constexpr int normal_width = 100;

struct SystemFontCache {
    std::mutex lock;
    std::unordered_map<std::string, std::vector<FontEntry>> families;
};

SystemFontCache& system_font_cache() {
    static SystemFontCache cache;
    return cache;
}

// The entries are copied out while the lock is held, so callers may change or move from what they
// get without touching the cache.
std::optional<std::vector<FontEntry>> cached_fonts(const std::string& family) {
    SystemFontCache& cache = system_font_cache();
    const std::lock_guard lock(cache.lock);
    const auto found = cache.families.find(family);
    if (found == cache.families.end()) return std::nullopt;
    return found->second;
}

void store_fonts(const std::string& family, const std::vector<FontEntry>& fonts) {
    SystemFontCache& cache = system_font_cache();
    const std::lock_guard lock(cache.lock);
    cache.families.insert_or_assign(family, fonts);
}

// Gives one style of a family, or nothing when the style is missing, the face sits later in a
// collection or its file cannot be read. The entry is named after the requested family and style,
// not after the face found.
std::optional<FontEntry> system_face(const platform::FontDatabase& database, const std::string& family,
                                     bool bold, bool italic) {
    const auto face = database.best_face({.family = family,
                                          .weight = bold ? bold_weight : regular_weight,
                                          .width = normal_width,
                                          .italic = italic});
    // The database's nearest style is never taken in place of a missing one.
    if (!face || !face_has_style(*face, bold, italic)) return std::nullopt;
    // A later member of a collection cannot be embedded on its own.
    if (face->index != 0) return std::nullopt;
    auto bytes = platform::read_font_file(face->file);
    if (!bytes) return std::nullopt;
    return font_entry_from_face(system_face_name(family, bold, italic), family, bold, italic,
                                std::move(*bytes));
}

constexpr std::array<std::string_view, 2> sans_substitutes{"Liberation Sans", "Arimo"};
constexpr std::array<std::string_view, 2> serif_substitutes{"Liberation Serif", "Tinos"};
constexpr std::array<std::string_view, 2> mono_substitutes{"Liberation Mono", "Cousine"};
constexpr std::array<std::string_view, 1> calibri_substitutes{"Carlito"};
constexpr std::array<std::string_view, 1> cambria_substitutes{"Caladea"};

struct SubstituteRow {
    std::string_view family;  // lower case
    std::span<const std::string_view> substitutes;
};

// Keys must be written in lower case, since substitute_families lowers the name it is given and
// then looks for an exact match. The spans refer to the constant arrays above, so a returned list
// stays valid for the whole run.
constexpr SubstituteRow substitute_table[] = {
    {"arial", sans_substitutes},
    {"arialmt", sans_substitutes},
    {"times", serif_substitutes},
    {"times new roman", serif_substitutes},
    {"timesnewroman", serif_substitutes},
    {"timesnewromanps", serif_substitutes},
    {"courier", mono_substitutes},
    {"courier new", mono_substitutes},
    {"couriernew", mono_substitutes},
    {"calibri", calibri_substitutes},
    {"cambria", cambria_substitutes},
};

}  // namespace

const platform::FontDatabase& system_font_database() {
    static const platform::FontDatabase database;
    return database;
}

bool face_has_style(const platform::FontFace& face, bool bold, bool italic) {
    // The threshold lies below the weight asked for, so a semi-bold face of 600 is accepted as
    // bold, while a face of 500 counts as regular.
    const bool face_bold = face.weight >= min_bold_weight;
    const bool face_italic = face.slant != platform::FontSlant::Normal;
    return face_bold == bold && face_italic == italic;
}

// For example, "Liberation Sans" in bold italic gives "LiberationSans-Bold-Italic".
std::string system_face_name(std::string_view family, bool bold, bool italic) {
    std::string name(family);
    std::erase(name, ' ');
    if (bold) name += "-Bold";
    if (italic) name += "-Italic";
    return name;
}

std::vector<FontEntry> find_system_font(const std::string& family) {
    // A family with no usable face is cached as an empty list, which still counts as found here
    // and spares a second search.
    if (auto cached = cached_fonts(family)) return std::move(*cached);

    // The database and the files are read without the cache lock: two lookups of one family may
    // both do the work, and the later store wins.
    const platform::FontDatabase& database = system_font_database();
    std::vector<FontEntry> fonts;
    // The order of these pairs is the order of the returned faces.
    for (const auto& [bold, italic] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        if (auto entry = system_face(database, family, bold, italic)) fonts.push_back(std::move(*entry));
    }
    store_fonts(family, fonts);
    return fonts;
}

std::span<const std::string_view> substitute_families(std::string_view family) {
    const std::string key = platform::to_lower_case(family);
    const auto row = std::ranges::find(substitute_table, key, &SubstituteRow::family);
    if (row == std::end(substitute_table)) return {};
    return row->substitutes;
}

// For a missing Arial this tries "Liberation Sans", then "Arimo". Each name tried is cached under
// itself, so a repeated call costs only cache lookups.
std::vector<FontEntry> system_fonts_for_block(const std::string& family) {
    if (auto fonts = find_system_font(family); !fonts.empty()) return fonts;
    for (const std::string_view substitute : substitute_families(family)) {
        if (auto fonts = find_system_font(std::string(substitute)); !fonts.empty()) return fonts;
    }
    return {};
}

std::vector<FontEntry> faces_with_character(char32_t character) {
    struct CharacterFaces {
        std::mutex lock;
        std::unordered_map<char32_t, std::vector<FontEntry>> faces;
    };
    static CharacterFaces cache;
    {
        // The lock is released before the search, which reads font files and takes the family
        // cache's lock; two threads may therefore search for the same character, and the later
        // result replaces the earlier one.
        const std::lock_guard lock(cache.lock);
        if (const auto found = cache.faces.find(character); found != cache.faces.end()) return found->second;
    }
    std::vector<FontEntry> faces;
    for (const std::string& family : system_font_database().families_with_character(character)) {
        // The list is this call's own copy, so moving entries out of it leaves the family cache
        // intact.
        for (FontEntry& entry : find_system_font(family)) {
            if (entry.has_glyph(character)) faces.push_back(std::move(entry));
        }
    }
    const std::lock_guard lock(cache.lock);
    cache.faces.insert_or_assign(character, faces);
    return faces;
}

std::vector<std::string> sorted_family_list(std::vector<std::string> names) {
    struct Keyed {
        std::string lower;
        std::string name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    // Braced initialisers are evaluated left to right, so the lower-case form is taken before the
    // name is moved away. Swapping the two members would break this.
    for (std::string& name : names) keyed.push_back({platform::to_lower_case(name), std::move(name)});
    std::ranges::stable_sort(keyed, std::less{}, &Keyed::lower);

    // Exact duplicates share their lower-case form, so they all sit in one run of equal forms.
    std::vector<std::string> sorted;
    sorted.reserve(keyed.size());
    std::size_t run_start = 0;
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        // Duplicates are looked for only among the kept names of the current run. With "arial",
        // "Arial", "arial", "Tahoma", the first two are kept, the third is found in the run and
        // dropped, and "Tahoma" starts a new run at index 2.
        if (i > 0 && keyed[i].lower != keyed[i - 1].lower) run_start = sorted.size();
        const auto run = std::span(sorted).subspan(run_start);
        if (std::ranges::find(run, keyed[i].name) == run.end()) sorted.push_back(std::move(keyed[i].name));
    }
    return sorted;
}

const std::vector<std::string>& system_font_families() {
    static const std::vector<std::string> families =
        sorted_family_list(system_font_database().first_family_names());
    return families;
}

}  // namespace pdf
