/*
 * Asks CUPS for its destinations and copies them into a list that owns its strings, so the CUPS
 * array can be freed before returning. An empty answer counts as a failure only when the last CUPS
 * status says so.
 */
#include "platform/cups_printers.h"

#include <cups/cups.h>

namespace platform {

std::expected<std::vector<CupsDestination>, Failure> cups_destinations() {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    // No destination with an error other than "not found" means the server could not be asked.
    if (count == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) {
        const char* message = cupsLastErrorString();
        return std::unexpected(Failure{Fault::PrintServer, message != nullptr ? message : ""});
    }
    std::vector<CupsDestination> list;
    for (int i = 0; i < count; ++i) {
        std::string name = dests[i].name ? dests[i].name : "";
        if (name.empty()) continue;
        // Joins queue and instance in the form CupsJob::open() splits again, such as
        // "office/draft".
        if (dests[i].instance) name += "/" + std::string(dests[i].instance);
        list.push_back({std::move(name), dests[i].is_default != 0});
    }
    cupsFreeDests(count, dests);
    return list;
}

}  // namespace platform
