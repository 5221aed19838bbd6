#pragma once
// The rotation row of the properties panel: the angle of the selection as an editable number and
// three buttons that turn it by 15 degrees either way or set it straight.

#include <optional>
#include <string>
#include <string_view>

namespace app {

// The angle a user typed: white space around it, trailing "°" and a decimal comma are accepted
// ("12,5°" is 12.5); none when the rest is not a finite decimal number.
std::optional<float> parse_angle_text(std::string_view text);

// One frame of the row. `angle_text` and `editing` live with the caller between frames;
// `current_angle` is the selection's angle in degrees. Returns the new angle, already folded into
// (−180, 180], when the user asked for one in this frame.
std::optional<float> rotation_buttons(std::string& angle_text, bool& editing, float current_angle);

}  // namespace app
