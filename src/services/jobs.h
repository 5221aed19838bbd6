#pragma once
// The background work the application state holds and advances one step per frame. The jobs' own
// content (the OCR program's process, the spooler job and its print-ready document) comes with the
// document services; until then a job carries nothing and none is ever started.

#include <string>
#include <variant>
#include <vector>

namespace ocr {

// A running text recognition. Dropping it must end its external process.
class OcrJob {};

}  // namespace ocr

namespace printing {

// A print job printed one sheet face per frame. Dropping an unfinished job aborts its spooler job.
class PrintJob {};

struct PrinterInfo {
    std::string name;
    bool is_default = false;
};

// The printers known to the print dialog: not asked yet, the list found, or the failure text.
// Waiting for the discovery thread is added with the print dialog.
struct PrintersNotAsked {};
struct PrintersFailed {
    std::string text;
};
using PrinterQuery = std::variant<PrintersNotAsked, std::vector<PrinterInfo>, PrintersFailed>;

}  // namespace printing
