#pragma once
// Locale-independent Unicode lower-casing and case folding of UTF-8 text.

#include <string>
#include <string_view>

namespace platform {

// Full lower-case form of `utf8`: each character's Unicode lower-case mapping, with the special
// cases that change a character's length (capital I with dot above becomes i + combining dot)
// and the Greek final sigma. The same in every locale, so a Turkish locale cannot turn "I" into a
// dotless i. Bytes that are not valid UTF-8 are copied unchanged. Never fails.
std::string to_lower_case(std::string_view utf8);

// Unicode case folding of `utf8` (GLib's, the same in every locale): texts that differ only in
// letter case fold alike, "Straße" and "STRASSE" included, which lower-casing does not give. For
// comparing names without regard to case; ill-formed bytes become U+FFFD first, and the text ends
// at a NUL byte.
std::string fold_case(std::string_view utf8);

// One character's simple lower-case mapping (the character itself when it has none): the
// character-for-character folding a text search applies, where lengths must not change.
char32_t lower_case_char(char32_t code);

}  // namespace platform
