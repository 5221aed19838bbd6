#pragma once
// Which web addresses links may hold and open: http, https and mailto only, so that a link in an
// untrusted file can never hand the system opener a local file, a script or another program's
// scheme. Pure functions except open_web_address, which starts the system opener.

#include <string>
#include <string_view>

#include "pdf/app_error.h"

namespace pdf {

// The address to store or open for a trimmed address: with a scheme of http, https or mailto
// (any case) as it is, without a scheme (host, host:port, path) behind "https://"; characters
// outside printable ASCII percent-encoded. Any other scheme fails with the refusal message.
Result<std::string> web_address(std::string_view trimmed);

// "Seules les adresses web http, https et mailto sont acceptées."
pdf::AppError refused_scheme();

// Said in the status line when a link's address is not opened.
inline constexpr std::string_view kLinkNotOpened =
    "Lien non ouvert : seules les adresses web http, https et mailto sont ouvertes.";

enum class LinkOpening { Opened, Refused };

// Opens a link's stored address in the default browser or mail program: Refused (nothing run)
// when its scheme is not allowed, else the system opener is run with the address as its only
// argument. An error when the opener cannot be started or reports failure.
Result<LinkOpening> open_web_address(std::string_view stored);

}  // namespace pdf
