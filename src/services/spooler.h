#pragma once
// Sending the print-ready document to a printer, one sheet face per frame. Each face is rendered
// at the printable width, fitted and centred on the page, and sent as one raster page; a blank
// face is a white page. The printer is reached through `PrintDestination` (CUPS in the program, a
// recorder in the tests).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/document.h"
#include "services/print_settings.h"

namespace printing {

struct SpoolerSettings {
    std::string printer;
    std::uint32_t copies = 1;  // 0 counts as 1, at most 99
    bool collate = true;
    DuplexMode duplex = DuplexMode::Off;
    PaperSize paper = PaperSize::A4;
};

// An open spooler document. Dropping one that was not finished cancels it.
class PrintDestination {
public:
    virtual ~PrintDestination() = default;
    // The printable page in device pixels.
    virtual std::int32_t width() const = 0;
    virtual std::int32_t height() const = 0;
    // One page: width() × height() × 3 bytes of RGB, rows top to bottom.
    virtual pdf::Status write_page(const std::vector<std::uint8_t>& rgb) = 0;
    virtual pdf::Status finish() = 0;
};

// Opens a spooler document named `title` on the printer through CUPS.
pdf::Result<std::unique_ptr<PrintDestination>> open_cups_destination(const SpoolerSettings& settings,
                                                                     const std::string& title, bool landscape);

class SpoolerJob {
public:
    explicit SpoolerJob(std::unique_ptr<PrintDestination> destination) : destination_(std::move(destination)) {}
    static pdf::Result<SpoolerJob> open(const SpoolerSettings& settings, const std::string& title, bool landscape);

    bool is_open() const { return destination_ != nullptr; }
    PrintDestination& destination() { return *destination_; }
    // Ends the document; the job is closed whatever the outcome.
    pdf::Status finish();
    // Drops the document unprinted.
    void abort() { destination_.reset(); }

private:
    std::unique_ptr<PrintDestination> destination_;  // none once closed
};

// Where a face of w × h pixels lands on a page of pw × ph: fitted, centred.
struct FacePlacement {
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    bool operator==(const FacePlacement&) const = default;
};
FacePlacement face_placement(std::int32_t page_width, std::int32_t page_height, std::uint32_t width, std::uint32_t height);

// Sends one face: RGBA pixels, rows top to bottom; a landscape face goes onto a portrait page a
// quarter turn anticlockwise (and the reverse), so that it fills it.
pdf::Status send_face(SpoolerJob& job, std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba);

// The running print job: the print-ready document, the faces in sending order (none: blank).
struct PrintJob {
    Document document;
    std::string printer;
    std::vector<std::optional<std::size_t>> faces;
    SpoolerJob spooler;
    std::size_t next = 0;
};

struct StepProgress {
    std::size_t sent = 0;
    std::size_t total = 0;
};
struct StepFinished {};
using StepOutcome = std::variant<StepProgress, StepFinished, pdf::AppError>;

// Sends the next face, or ends the document once every face is sent.
StepOutcome step(PrintJob& job);

}  // namespace printing
