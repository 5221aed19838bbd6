#pragma once

#include <string_view>

namespace app {

// The identifier of a user command: a static lower-case text with underscores ("save",
// "zoom_in", "tool_ink"). Never allocated.
using CommandId = std::string_view;

}  // namespace app
