#pragma once
// Trimming of user texts and settings values: white space as Unicode defines it (spaces, tabs,
// line breaks, no-break spaces, the typographic spaces), at both ends.

#include <string_view>

namespace app {

std::string_view trim(std::string_view text);

}  // namespace app
