#pragma once
// The appearance streams of the fields the program makes: a white box with a grey border, the
// tick of a check box, one line of text, the button of a combo box, the rows of a list box. They
// use the one font resource Helv (Helvetica, WinAnsiEncoding); text is neither measured nor cut.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/content.h"

namespace fields {

// A new Type1 Helvetica font object with WinAnsiEncoding.
QPDFObjGen add_helvetica(QPDF& document);

// A new form XObject of bounding box 0 0 w h drawing `operations`, with Helv bound to `font`.
QPDFObjGen appearance_form(QPDF& document, float w, float h, const std::vector<pdf::ContentOperation>& operations,
                           QPDFObjGen font);

// The field frame: white background, 1-point grey border half a point inside the box.
std::vector<pdf::ContentOperation> frame_operations(float w, float h);

// The frame with a black two-segment tick: a checked check box.
std::vector<pdf::ContentOperation> checked_operations(float w, float h);

// A colour of a button's /MK entry: gray or RGB components, 0 … 1.
using BoxColour = std::array<double, 3>;
// The colours a button's /MK gives its box (BG the background, BC the border), when it gives them.
struct ButtonColours {
    std::optional<BoxColour> background;
    std::optional<BoxColour> border;
};
ButtonColours button_colours(QPDFObjectHandle widget);

// A radio button: a circle inscribed in the box, filled with the background and ringed with the
// border colour (white and grey when not given); a black dot in the middle when `on`.
std::vector<pdf::ContentOperation> radio_operations(float w, float h, bool on, const ButtonColours& colours);

// One appearance of a check box (frame, with the tick when `on`) or of a radio button, as a new
// form XObject of bounding box 0 0 w h. It draws no text, so it needs no font.
enum class ButtonLook { CheckBox, Radio };
QPDFObjGen add_button_appearance(QPDF& document, float w, float h, ButtonLook look, bool on,
                                 const ButtonColours& colours);

// One line of text at x = 3 on the baseline y: BT, Helv s Tf, 0 g, Td, the text encoded to
// WinAnsiEncoding (characters it lacks become "?"), Tj, ET.
std::vector<pdf::ContentOperation> text_appearance(std::string_view text, float s, float y);

// A text field (`with_button` off) or a combo box (on: a grey button with a triangle at the
// right edge) showing `text` centred vertically.
std::vector<pdf::ContentOperation> combo_appearance(float w, float h, std::string_view text, float s, bool with_button);

// A list box: the options as rows of 1.25 s from the top, clipped to the inside of the border,
// each row equal to `selected` on a light blue bar.
std::vector<pdf::ContentOperation> list_appearance(float w, float h, const std::vector<std::string>& options,
                                                   std::string_view selected, float s);

}  // namespace fields
