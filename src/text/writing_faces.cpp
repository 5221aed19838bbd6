#include "text/writing_faces.h"

#include <algorithm>
#include <array>

#include "pdf/system_fonts.h"
#include "pdf/text_encoding.h"
#include "pdf/unicode_space.h"
#include "platform/text_case.h"
#include "platform/utf8.h"
#include "text/standard_metrics.h"
#include "text/text_scan.h"

namespace pdf {

namespace {

constexpr std::string_view kLastResort = "DejaVu Sans";

// A name in lower case without spaces, hyphens and low lines, as the tables below compare it.
std::string squeezed(std::string_view name) {
    std::string out = platform::to_lower_case(name);
    std::erase_if(out, [](char c) { return c == ' ' || c == '-' || c == '_'; });
    return out;
}

bool starts_with_any(std::string_view text, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return text.starts_with(p); });
}

bool contains_any(std::string_view text, std::initializer_list<std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(), [&](std::string_view p) { return text.find(p) != std::string_view::npos; });
}

// A program the engine can embed again: TrueType outlines.
bool is_truetype(const FontEntry& entry) {
    if (!entry.program || entry.program->size() < 4) return false;
    const auto& p = *entry.program;
    return (p[0] == 0 && p[1] == 1 && p[2] == 0 && p[3] == 0) || (p[0] == 't' && p[1] == 'r' && p[2] == 'u' && p[3] == 'e');
}

// The face of `faces` with the wanted style; with `or_regular`, the regular one when none has it.
const FontEntry* face_in(const std::vector<FontEntry>& faces, bool bold, bool italic, bool or_regular) {
    for (const FontEntry& face : faces) {
        if (face.bold == bold && face.italic == italic) return &face;
    }
    if (!or_regular) return nullptr;
    for (const FontEntry& face : faces) {
        if (!face.bold && !face.italic) return &face;
    }
    return faces.empty() ? nullptr : &faces.front();
}

// What the standard Helvetica writes of `c` is all WinAnsi (look-alikes included).
bool standard_draws(char32_t c) {
    if (c == U'?' || is_unicode_white_space(c)) return true;
    const std::u32string form = standard_font_form(c);
    return std::all_of(form.begin(), form.end(), [](char32_t f) { return f == U'?' || win_ansi_code(f) != '?'; });
}

}  // namespace

std::optional<std::string_view> metric_substitute(std::string_view name) {
    const std::string key = squeezed(name);
    if (starts_with_any(key, {"times", "nimbusrom", "texgyretermes", "tinos"})) return "Liberation Serif";
    if (starts_with_any(key, {"helvetica", "arial", "nimbussan", "texgyreheros", "arimo"})) return "Liberation Sans";
    if (starts_with_any(key, {"courier", "nimbusmon", "texgyrecursor", "cousine"})) return "Liberation Mono";
    if (key.starts_with("calibri")) return "Carlito";
    if (key.starts_with("cambria")) return "Caladea";
    return std::nullopt;
}

std::string_view stand_in_family(std::string_view name) {
    const std::string key = squeezed(name);
    if (contains_any(key, {"mono", "nimbusmon", "courier", "cursor", "typewriter", "consol", "code"}) ||
        starts_with_any(key, {"cmtt", "sftt", "ectt", "lmtt"})) {
        return "Liberation Mono";
    }
    if (contains_any(key, {"sans", "nimbussan", "arial", "helvet", "heros", "gothic", "grotesk", "verdana", "tahoma",
                           "calibri", "segoe"}) ||
        starts_with_any(key, {"cmss", "sfss", "sfsx", "ecss", "lmss"})) {
        return "Liberation Sans";
    }
    return "Liberation Serif";
}

std::string base_family_key(std::string_view name) {
    const std::string base = untagged_font_name(name);
    return base.substr(0, base.find_first_of(",-"));
}

WritingFaces::WritingFaces(const TextBlock& block, const std::vector<StyledSpan>& spans) : block_(block) {
    // Every character's group, then each group's face for all of its characters at once.
    std::map<GroupKey, std::u32string> text;
    for (const StyledSpan& span : spans) {
        std::u32string& chars = text[key_of(span.style)];
        for (const char32_t c : platform::utf8_to_utf32(span.text)) {
            if (c != U'\n' && !is_unicode_white_space(c) && chars.find(c) == std::u32string::npos) chars.push_back(c);
        }
    }
    for (auto& [key, chars] : text) {
        Group& g = group(key);
        if (std::get<0>(key) != 0) {
            // The first candidate that draws every character, else the most preferred one.
            const auto whole = std::find_if(g.candidates.begin(), g.candidates.end(), [&](const FontEntry* face) {
                return std::all_of(chars.begin(), chars.end(), [&](char32_t c) { return draws(face, c); });
            });
            if (whole != g.candidates.end()) g.primary = *whole;
        }
    }
    // Characters their group's face lacks, in text order so that the missing ones are too.
    for (const StyledSpan& span : spans) {
        const GroupKey key = key_of(span.style);
        Group& g = groups_.at(key);
        for (const char32_t c : platform::utf8_to_utf32(span.text)) {
            if (c == U'\n' || is_unicode_white_space(c) || draws(g.primary, c) || g.others.contains(c)) continue;
            const FontEntry* found = rescue(g, c, std::get<1>(key), std::get<2>(key));
            g.others.emplace(c, found);
            if (found == nullptr && missing_.find(c) == std::u32string::npos) missing_.push_back(c);
        }
    }
}

WritingFaces::GroupKey WritingFaces::key_of(const CharStyle& style) const {
    const std::uint16_t font = style.font <= block_.fonts.size() ? style.font : 0;
    return {font, style.bold, style.italic};
}

WritingFaces::Group& WritingFaces::group(const GroupKey& key) {
    const auto found = groups_.find(key);
    if (found != groups_.end()) return found->second;
    Group g;
    g.candidates = candidates_for(key);
    // Until a face is found that draws all of the group's text: the most preferred one.
    if (!g.candidates.empty() && std::get<0>(key) != 0) g.primary = g.candidates.front();
    return groups_.emplace(key, std::move(g)).first->second;
}

const WritingFaces::Group* WritingFaces::find_group(const CharStyle& style) const {
    const auto found = groups_.find(key_of(style));
    return found == groups_.end() ? nullptr : &found->second;
}

bool WritingFaces::draws(const FontEntry* face, char32_t c) const {
    if (face == nullptr) return standard_draws(c);
    return block_.font_cache->glyphs.has_glyph(*face, c);
}

const FontEntry* WritingFaces::keep(FontEntry face) { return &kept_.emplace_back(std::move(face)); }

std::vector<const FontEntry*> WritingFaces::candidates_for(const GroupKey& key) {
    const auto [font, bold, italic] = key;
    std::vector<const FontEntry*> list;
    const auto add = [&](const FontEntry* face) {
        if (face != nullptr && std::find(list.begin(), list.end(), face) == list.end()) list.push_back(face);
    };
    const auto add_family = [&](std::string_view family, bool or_regular) {
        if (family.empty()) return;
        const std::vector<FontEntry> faces = find_system_font(std::string(family));
        if (const FontEntry* face = face_in(faces, bold, italic, or_regular)) add(keep(*face));
    };
    if (font == 0) {
        // The standard Helvetica first (no entry); the rest only for what it cannot write.
        add_family("Liberation Sans", true);
        return list;
    }
    const FontEntry& base = block_.fonts[font - 1];
    CharStyle style;
    style.font = font;
    style.bold = bold;
    style.italic = italic;
    if (const FontEntry* own = block_.entry_for(style); own != nullptr && (own->system || is_truetype(*own))) add(own);
    // An installed face of the family, by the family the engine names and by the base name.
    add_family(base.family, false);
    const std::string base_key = base_family_key(base.name);
    add_family(base_key, false);
    const std::optional<std::string_view> substitute =
        metric_substitute(base.family).has_value() ? metric_substitute(base.family) : metric_substitute(base_key);
    if (substitute) add_family(*substitute, true);
    add_family(stand_in_family(base_key + " " + base.family), true);
    return list;
}

const FontEntry* WritingFaces::rescue(const Group& g, char32_t c, bool bold, bool italic) {
    for (const FontEntry* face : g.candidates) {
        if (face != g.primary && draws(face, c)) return face;
    }
    const std::vector<FontEntry> last_resort = find_system_font(std::string(kLastResort));
    if (const FontEntry* face = face_in(last_resort, bold, italic, true); face != nullptr && draws(face, c)) {
        return keep(*face);
    }
    const std::vector<FontEntry> any = faces_with_character(c);
    if (const FontEntry* face = face_in(any, bold, italic, true)) return keep(*face);
    return nullptr;
}

const FontEntry* WritingFaces::face(char32_t c, const CharStyle& style) const {
    const Group* g = find_group(style);
    if (g == nullptr) return nullptr;
    if (is_unicode_white_space(c)) return g->primary != nullptr && draws(g->primary, c) ? g->primary : nullptr;
    if (draws(g->primary, c)) return g->primary;
    const auto other = g->others.find(c);
    return other == g->others.end() ? nullptr : other->second;
}

float WritingFaces::advance(char32_t c, const CharStyle& style) const {
    if (const FontEntry* f = face(c, style)) {
        return block_.font_cache->glyphs.advance(*f, c, style.size) + style.letter_spacing;
    }
    return richtext::helvetica_advance(c, style);
}

std::vector<FontEntry> WritingFaces::shown_fonts() const {
    std::vector<FontEntry> shown = block_.fonts;
    for (std::size_t k = 0; k < block_.fonts.size(); ++k) {
        const FontEntry& entry = block_.fonts[k];
        const auto found = groups_.find({static_cast<std::uint16_t>(k + 1), entry.bold, entry.italic});
        if (found != groups_.end() && found->second.primary != nullptr) shown[k] = *found->second.primary;
    }
    // Faces for styles none of the entries has (bold text of a family without a bold entry):
    // found by family and face, as the editors look them up.
    for (const auto& [key, g] : groups_) {
        if (std::get<0>(key) == 0 || g.primary == nullptr) continue;
        const bool listed = std::any_of(shown.begin(), shown.end(), [&](const FontEntry& e) {
            return e.family == g.primary->family && e.bold == g.primary->bold && e.italic == g.primary->italic;
        });
        if (!listed) shown.push_back(*g.primary);
    }
    // Then the faces that write the characters a group's own face lacks, so that the editors draw
    // them as they will be written.
    for (const auto& [key, g] : groups_) {
        for (const auto& [c, face] : g.others) {
            if (face == nullptr) continue;
            const bool listed = std::any_of(shown.begin(), shown.end(), [&](const FontEntry& e) {
                return e.name == face->name && e.program == face->program;
            });
            if (!listed) shown.push_back(*face);
        }
    }
    return shown;
}

}  // namespace pdf
