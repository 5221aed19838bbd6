#pragma once
// The fonts installed on the computer: the process-wide font database, the sorted family list for
// the font picker, and lookups of a family's usable faces, cached per family for the whole run.
// Every object here is built on first use, once, and never rebuilt: fonts installed while the
// program runs are not seen.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/font_entry.h"
#include "platform/font_files.h"

namespace pdf {

// The index of the installed fonts, shared by every lookup; built on the first call.
const platform::FontDatabase& system_font_database();

// The usable faces of `family` among the installed fonts, in the order regular, bold, italic,
// bold italic, each present only when the database has exactly that style and the face can be
// embedded. Empty when nothing usable exists; never fails. The answer, empty or not, is kept
// under the family's exact text, so later calls do not ask the database again.
std::vector<FontEntry> find_system_font(const std::string& family);

// find_system_font of `family`, or when that is empty the first non-empty answer of the
// family's metric-compatible substitutes (see substitute_families), whose entries carry the
// substitute's family and names.
std::vector<FontEntry> system_fonts_for_block(const std::string& family);

// The families that stand in for a common Windows family which is not installed, in the order
// to try them; empty when the family has none. The family is compared in lower case.
std::span<const std::string_view> substitute_families(std::string_view family);

// The usable faces of the installed families that draw `character`, family by family in the
// database's order, each family's in the order of find_system_font. Kept per character for the
// whole run, like the families' faces; never fails.
std::vector<FontEntry> faces_with_character(char32_t character);

// The family names of the installed fonts for the font picker, built on the first call.
const std::vector<std::string>& system_font_families();

// The family list rule: names sorted by their lower-case forms, names with the same lower-case
// form keeping their order, then every name exactly equal to one before it removed.
std::vector<std::string> sorted_family_list(std::vector<std::string> names);

// Whether a face the database answered has exactly the asked style: weight 600 or more exactly
// when bold, italic or oblique exactly when italic.
bool face_has_style(const platform::FontFace& face, bool bold, bool italic);

// The base name of a system face: the family without spaces, then "-Bold", then "-Italic".
std::string system_face_name(std::string_view family, bool bold, bool italic);

}  // namespace pdf
