#pragma once
// The program's wording of the platform's failures: the platform reports what went wrong
// (platform/failure.h) and the layers above show it in these words.

#include <string>

#include "pdf/app_error.h"
#include "platform/failure.h"

namespace pdf {

// The message of a failure, in the program's words; a library's own words are quoted where the
// failure carries them.
std::string describe_platform_failure(const platform::Failure& failure);

// The failure as the program's error, worded as above.
pdf::AppError platform_error(const platform::Failure& failure);

}  // namespace pdf
