#include "platform/text_case.h"

#include <memory>
#include <optional>
#include <vector>

#include <glib.h>

#include "platform/utf8.h"

namespace platform {
namespace {

// One decoded character, or a stray byte kept as it was.
struct Unit {
    char32_t code = 0;
    bool valid = false;
    std::string_view bytes;
};

std::vector<Unit> decode(std::string_view utf8) {
    std::vector<Unit> units;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto [code, length] = utf8_at(utf8, i);
        // A real U+FFFD takes three bytes; one byte standing for it is a stray byte.
        units.push_back({code, !(code == 0xFFFD && length == 1), utf8.substr(i, length)});
        i += length;
    }
    return units;
}

bool is_cased(const Unit& unit) {
    return unit.valid && (g_unichar_isupper(unit.code) || g_unichar_islower(unit.code) ||
                          g_unichar_istitle(unit.code));
}

// Marks, format characters and modifiers, which the final-sigma rule looks through.
bool is_case_ignorable(const Unit& unit) {
    if (!unit.valid) return false;
    switch (g_unichar_type(unit.code)) {
    case G_UNICODE_NON_SPACING_MARK:
    case G_UNICODE_ENCLOSING_MARK:
    case G_UNICODE_FORMAT:
    case G_UNICODE_MODIFIER_LETTER:
    case G_UNICODE_MODIFIER_SYMBOL:
        return true;
    default:
        return unit.code == U'\'' || unit.code == U'.' || unit.code == U':' || unit.code == 0x00B7 ||
               unit.code == 0x2019;
    }
}

// A capital sigma ends a word when a cased letter comes before it and none follows it.
bool is_final_sigma(const std::vector<Unit>& units, std::size_t at) {
    std::optional<std::size_t> before;
    for (std::size_t i = at; i-- > 0;) {
        if (!is_case_ignorable(units[i])) {
            before = i;
            break;
        }
    }
    if (!before || !is_cased(units[*before])) return false;
    for (std::size_t i = at + 1; i < units.size(); ++i) {
        if (!is_case_ignorable(units[i])) return !is_cased(units[i]);
    }
    return true;
}

}  // namespace

std::string to_lower_case(std::string_view utf8) {
    const std::vector<Unit> units = decode(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unit& unit = units[i];
        if (!unit.valid) {
            out.append(unit.bytes);
        } else if (unit.code == 0x0130) {
            out.append("i\u0307");
        } else if (unit.code == 0x03A3) {
            append_utf8(out, is_final_sigma(units, i) ? U'\u03C2' : U'\u03C3');
        } else {
            append_utf8(out, static_cast<char32_t>(g_unichar_tolower(unit.code)));
        }
    }
    return out;
}

std::string fold_case(std::string_view utf8) {
    const std::string text = to_utf8_lossy(utf8);
    const std::unique_ptr<gchar, decltype(&g_free)> folded(g_utf8_casefold(text.data(), static_cast<gssize>(text.size())),
                                                           &g_free);
    return folded ? std::string(folded.get()) : std::string();
}

char32_t lower_case_char(char32_t code) {
    return static_cast<char32_t>(g_unichar_tolower(static_cast<gunichar>(code)));
}

}  // namespace platform
