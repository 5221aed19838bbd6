#pragma once
// Text fields on a std::string: the toolkit's fields write into a character buffer of a fixed
// size; these grow the string as the user types, so no text is cut at a length.

#include <string>

namespace app {

// A single-line field labelled `label` (a toolkit label: "##id" hides it). True when edited.
bool input_text(const char* label, std::string& text);
// The same field showing `hint` in weak text while it is empty.
bool input_text_with_hint(const char* label, const char* hint, std::string& text);
// A multi-line field `width` × `height` points: Entrée adds a line. A dialog that confirms with
// Ctrl+Entrée takes that press out of the input before drawing the field.
bool input_text_multiline(const char* label, std::string& text, float width, float height);

}  // namespace app
