#pragma once
// Choosing a colour. Dear ImGui's own colour pop-up names its two previews in English ("Current",
// "Original") and offers an English options menu on a right click; the pickers here show the
// colour square, the hexadecimal field and the new and the initial colour, labelled in French,
// and nothing else of the toolkit's own text.

#include "pdf/colour.h"

namespace app {

// The picker, drawn in a pop-up the caller opened. The colour it held when the pop-up appeared is
// shown as "Initiale", and a click on it takes it back. True when the colour changed.
bool colour_picker(pdf::Rgba& colour, bool with_alpha);

// A swatch of the colour that opens the picker in a pop-up of its own. True when the colour
// changed in this frame.
bool colour_swatch(const char* id, pdf::Rgb& colour);
bool colour_swatch(const char* id, pdf::Rgba& colour);

}  // namespace app
