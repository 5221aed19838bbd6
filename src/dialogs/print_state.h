#pragma once
// The window's printing: the printers found, the job being sent, and the choices kept from one
// print dialog to the next. The print dialog reads it; the application's print commands change it.

#include <optional>
#include <string>

#include "dialogs/page_picker.h"
#include "services/jobs.h"
#include "services/print_settings.h"
#include "services/spooler.h"

namespace app {

struct PrintState {
    std::optional<PagePickerState> page_picker;          // "Sélection visuelle…" of the dialog
    printing::PrinterQuery printers;
    std::optional<printing::PrintJob> job;
    std::optional<std::string> last_printer;              // kept when a print starts
    printing::DuplexMode last_duplex = printing::DuplexMode::Off;
    std::optional<printing::PrintScope> remembered_scope;  // kept while the print dialog is open
    std::optional<std::string> remembered_pages;
    printing::PrintGridPrefs grid;                         // the grid choices of print_grid.txt
};

}  // namespace app
