#pragma once
// The background work the application state holds and advances one step per frame: the text
// recognition (services/ocr_job.h), the print job (services/spooler.h) and the printer discovery
// of the print dialog.

#include <future>
#include <string>
#include <variant>
#include <vector>

#include "pdf/app_error.h"
#include "services/ocr_job.h"
#include "services/spooler.h"

namespace printing {

struct PrinterInfo {
    std::string name;
    bool is_default = false;
    bool operator==(const PrinterInfo&) const = default;
};

// The one message of a discovery: the printers found, or the error that stopped it.
using PrinterMessage = pdf::Result<std::vector<PrinterInfo>>;

// The printers known to the print dialog: not asked yet, waiting for the discovery thread (its
// one message), the list found, or the failure text.
struct PrintersNotAsked {};
struct PrintersPending {
    std::future<PrinterMessage> reply;
};
struct PrintersFailed {
    std::string text;
};
using PrinterQuery = std::variant<PrintersNotAsked, PrintersPending, std::vector<PrinterInfo>, PrintersFailed>;

// The printers of the CUPS server ("(CUPS : {})" names a server that cannot be asked).
PrinterMessage discover_printers();
// Starts a detached thread that discovers the printers and answers once; never joined. A thread
// that cannot start answers with its error at once.
PrintersPending start_printer_discovery();

// Polls a pending query without waiting: the list or failure when the answer has come (the
// discovery thread ended without answering: "recherche interrompue"), else nothing.
std::optional<PrinterQuery> poll_printer_discovery(PrintersPending& pending);

// The printer the dialog chooses from a list: `chosen` when listed byte for byte, else the
// default one, else the first; none for an empty list.
std::optional<std::string> choose_printer(const std::vector<PrinterInfo>& printers,
                                          const std::optional<std::string>& chosen);

}  // namespace printing
