/*
 * Looks up the CUPS printers on a background thread and lets the caller poll for the answer
 * without blocking. The thread owns a promise and the caller holds the matching future, which is
 * all they share. An answer can be taken once; the choice of a printer then works on the list it
 * carried.
 */
#include <fmt/format.h>

#include <chrono>
#include <system_error>
#include <thread>

#include "pdf/platform_messages.h"
#include "platform/cups_printers.h"
#include "services/jobs.h"

namespace printing {

PrinterMessage discover_printers() {
    auto found = platform::cups_destinations();
    if (!found) {
        return pdf::fail(pdf::AppError::format("Recherche des imprimantes impossible (CUPS : {}).",
                                               pdf::describe_platform_failure(found.error())));
    }
    std::vector<PrinterInfo> printers;
    for (platform::CupsDestination& dest : *found) printers.push_back({std::move(dest.name), dest.is_default});
    return printers;
}

PrintersPending start_printer_discovery() {
    std::promise<PrinterMessage> promise;
    // The future must be taken before the promise is moved into the thread.
    PrintersPending pending{promise.get_future()};
    try {
        std::thread([answer = std::move(promise)]() mutable {
            try {
                answer.set_value(discover_printers());
            } catch (...) {
                // Contained here: the dialog reads the broken promise as an interrupted search.
            }
        }).detach();
    } catch (const std::system_error& error) {
        // The promise moved into the failed thread's closure is gone: answer through a new one.
        std::promise<PrinterMessage> failed;
        pending.reply = failed.get_future();
        failed.set_value(pdf::fail(pdf::AppError::message(error.what())));
    }
    return pending;
}

std::optional<PrinterQuery> poll_printer_discovery(PrintersPending& pending) {
    // Taking the answer empties the future, so a later poll ends here instead of waiting on a
    // future without state, which is undefined behaviour.
    if (!pending.reply.valid()) return PrintersFailed{"recherche interrompue"};
    // A zero wait only asks for the state, and no value means the search is still running.
    if (pending.reply.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    try {
        PrinterMessage message = pending.reply.get();
        if (message) return std::move(*message);
        return PrintersFailed{message.error().full_message()};
    } catch (const std::future_error&) {
        // Reached when the thread ended without setting an answer and its promise was destroyed.
        return PrintersFailed{"recherche interrompue"};
    }
}

// An earlier choice is kept while that printer is still listed; otherwise the default printer is
// taken, then the first one.
std::optional<std::string> choose_printer(const std::vector<PrinterInfo>& printers,
                                          const std::optional<std::string>& chosen) {
    if (printers.empty()) return std::nullopt;
    for (const PrinterInfo& printer : printers) {
        if (chosen && printer.name == *chosen) return chosen;
    }
    for (const PrinterInfo& printer : printers) {
        if (printer.is_default) return printer.name;
    }
    return printers.front().name;
}

}  // namespace printing
