#pragma once
// Opening a web address with the desktop's default handler (browser, mail program).

#include <expected>
#include <string>
#include <system_error>

namespace platform {

// Runs the system opener (xdg-open, found on PATH) with `url` as its only argument — an argument
// vector, never a shell, so no character of the address can change what runs. Waits briefly for
// the opener to finish and reports a failure it exits with; an opener still running after that
// (some hand the address to a browser and wait for it) is reaped in the background.
// Which addresses may be opened is the caller's decision.
std::expected<void, std::error_code> open_url(const std::string& url);

// The error category of an opener that ran and exited with a non-zero status (the code's value).
const std::error_category& opener_category();

}  // namespace platform
