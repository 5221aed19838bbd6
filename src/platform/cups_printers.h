#pragma once
// The printers CUPS knows (its destinations), for the print dialog's list.

#include <expected>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace platform {

struct CupsDestination {
    std::string name;  // "queue" or "queue/instance"
    bool is_default = false;
};

// The destinations of the default CUPS server, in the order CUPS gives them; an empty list when
// there is none. PrintServer, with CUPS's own words, when the server cannot be asked.
std::expected<std::vector<CupsDestination>, Failure> cups_destinations();

}  // namespace platform
