#pragma once
// A size in bytes as the dialogs show it.

#include <cstdint>
#include <string>

namespace app {

// "1023 o", "1,0 Ko", "1,5 Mo", "1024,0 Go": up to 1023 bytes in whole bytes, above that in Ko,
// Mo or Go (no larger unit) with one decimal written with a comma. Never fails.
std::string format_byte_size(std::uint64_t bytes);

}  // namespace app
