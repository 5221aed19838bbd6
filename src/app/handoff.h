#pragma once
// A tab handed over to a detached window (a second instance of the program, which reads it from
// its standard input).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/bytes.h"

namespace app {

struct HandoffRecord {
    pdf::Bytes pdf;                  // the document's present state, serialised afresh
    std::vector<pdf::Bytes> undo;    // oldest first
    std::vector<pdf::Bytes> redo;
    std::optional<std::string> path;  // none without a path or when it is not valid UTF-8
    std::uint64_t page = 0;
    float zoom = 1.0f;
    bool modified = false;
    std::uint8_t fit_mode = 1;  // FitMode as a byte
};

// Starts a detached window with a record.
using HandoffLauncher = pdf::Status (*)(const HandoffRecord& record);

}  // namespace app
