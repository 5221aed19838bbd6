#pragma once
// The angle typed in the rotation row of the properties panel, kept from frame to frame while the
// field is edited (the properties panel hands both to the row that draws them).

#include <string>

namespace app {

struct RotationEntry {
    std::string text;
    bool editing = false;
};

}  // namespace app
