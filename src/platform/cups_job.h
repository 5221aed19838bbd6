#pragma once
// One print job on a CUPS queue, sent as PWG raster: 8-bit sRGB pages at 300 dpi, each exactly the
// size of the media in portrait. Move-only; dropping a job that was not finished cancels it.

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

#include "platform/failure.h"

namespace platform {

enum class CupsSides : std::uint8_t { OneSided, LongEdge, ShortEdge };

struct CupsJobOptions {
    std::string printer;     // "queue" or "queue/instance"
    std::string title;       // the job's name
    std::string media;       // PWG self-describing name, e.g. "iso_a4_210x297mm"
    std::uint32_t copies = 1;
    bool collate = true;
    CupsSides sides = CupsSides::OneSided;
    bool landscape = false;  // orientation-requested
};

class CupsJob {
public:
    static constexpr int kDotsPerInch = 300;

    // The job, or why it cannot start: PrinterNotFound, or PrinterRefused with CUPS's own words.
    static std::expected<CupsJob, Failure> open(const CupsJobOptions& options);

    // The page size in pixels (portrait media).
    std::int32_t width() const;
    std::int32_t height() const;
    int job_id() const;

    // One page: width × height × 3 bytes of RGB, rows top to bottom (else WrongPageSize).
    std::expected<void, Failure> write_page(std::span<const std::uint8_t> rgb);
    // Ends the document: the job is printed.
    std::expected<void, Failure> finish();

    CupsJob(CupsJob&&) noexcept;
    CupsJob& operator=(CupsJob&&) noexcept;
    CupsJob(const CupsJob&) = delete;
    CupsJob& operator=(const CupsJob&) = delete;
    ~CupsJob();

private:
    struct State;
    explicit CupsJob(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform
