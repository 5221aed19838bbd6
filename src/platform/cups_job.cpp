/*
 * Streams pages to a CUPS queue as one job with a single raster document. CupsJob::open() finds
 * the destination, connects, creates the job and starts its document; write_page() then sends a
 * header and the pixel rows of a page, and finish() ends the document and reads the server's
 * answer. Pixels pass from write_page() through the raster stream to write_request(), which puts
 * them into the open HTTP request. The handles live in State, whose destructor cancels a job that
 * was created but not finished.
 */
#include "platform/cups_job.h"

#include <cups/cups.h>
#include <cups/raster.h>

#include <cstring>

namespace platform {

namespace {

// The last failure of CUPS as `fault`, with CUPS's own words.
Failure last_error(Fault fault = Fault::PrintServer) {
    const char* text = cupsLastErrorString();
    return Failure{fault, text != nullptr ? text : ""};
}

const char* sides_keyword(CupsSides sides) {
    switch (sides) {
        case CupsSides::OneSided: return CUPS_SIDES_ONE_SIDED;
        case CupsSides::LongEdge: return CUPS_SIDES_TWO_SIDED_PORTRAIT;
        case CupsSides::ShortEdge: return CUPS_SIDES_TWO_SIDED_LANDSCAPE;
    }
    return CUPS_SIDES_ONE_SIDED;
}

// CUPS raster writing calls this with the request's connection.
ssize_t write_request(void* http, unsigned char* buffer, size_t length) {
    // HTTP_STATUS_CONTINUE means the request can take more data; any other status becomes -1,
    // which makes the raster write in progress fail.
    if (cupsWriteRequestData(static_cast<http_t*>(http), reinterpret_cast<const char*>(buffer), length) !=
        HTTP_STATUS_CONTINUE) {
        return -1;
    }
    return static_cast<ssize_t>(length);
}

}  // namespace

struct CupsJob::State {
    cups_dest_t* dest = nullptr;
    http_t* http = nullptr;
    cups_dinfo_t* info = nullptr;
    cups_raster_t* raster = nullptr;
    int num_options = 0;
    cups_option_t* options = nullptr;
    int job_id = 0;
    bool document_open = false;
    bool done = false;
    pwg_media_t* media = nullptr;
    std::string sides;

    ~State() {
        // The raster stream goes first, since its callback writes to http, and dest goes last
        // because the cancel request names the queue through it. CUPS owns media, so it is not
        // freed here.
        if (raster) cupsRasterClose(raster);
        if (job_id > 0 && !done) {
            // Cancelled from a connection of its own: the job's connection is still inside its
            // document request, which closing it below abandons.
            cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, job_id);
        }
        if (info) cupsFreeDestInfo(info);
        if (http) httpClose(http);
        if (options) cupsFreeOptions(num_options, options);
        if (dest) cupsFreeDests(1, dest);
    }
};

CupsJob::CupsJob(std::unique_ptr<State> state) : state_(std::move(state)) {}
CupsJob::CupsJob(CupsJob&&) noexcept = default;
CupsJob& CupsJob::operator=(CupsJob&&) noexcept = default;
CupsJob::~CupsJob() = default;

std::expected<CupsJob, Failure> CupsJob::open(const CupsJobOptions& options) {
    auto state = std::make_unique<State>();
    std::string name = options.printer;
    std::string instance;
    // Splits at the first slash: "office/draft" gives queue "office" and instance "draft". The
    // instance is copied out before resize() cuts it off.
    if (const std::size_t slash = name.find('/'); slash != std::string::npos) {
        instance = name.substr(slash + 1);
        name.resize(slash);
    }
    state->dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), instance.empty() ? nullptr : instance.c_str());
    if (!state->dest) return std::unexpected(last_error(Fault::PrinterNotFound));
    // A connection of the job's own to the scheduler that holds the queue (a local socket included),
    // kept busy by the document request until the job ends.
    state->http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!state->http) return std::unexpected(last_error(Fault::PrinterRefused));
    state->info = cupsCopyDestInfo(state->http, state->dest);
    if (!state->info) return std::unexpected(last_error(Fault::PrinterRefused));
    state->media = pwgMediaForPWG(options.media.c_str());
    if (!state->media) return std::unexpected(Failure{Fault::PrinterRefused});

    auto add = [&](const char* key, const std::string& value) {
        // cupsAddOption may move the array and returns the new count, so both are stored back for
        // the next call and for cupsFreeOptions.
        state->num_options = cupsAddOption(key, value.c_str(), state->num_options, &state->options);
    };
    add(CUPS_MEDIA, options.media);
    add(CUPS_COPIES, std::to_string(options.copies));
    add("multiple-document-handling", options.collate ? "separate-documents-collated-copies"
                                                      : "separate-documents-uncollated-copies");
    state->sides = sides_keyword(options.sides);
    add(CUPS_SIDES, state->sides);
    add(CUPS_ORIENTATION, options.landscape ? CUPS_ORIENTATION_LANDSCAPE : CUPS_ORIENTATION_PORTRAIT);

    if (cupsCreateDestJob(state->http, state->dest, state->info, &state->job_id, options.title.c_str(),
                          state->num_options, state->options) != IPP_STATUS_OK) {
        // A zero id keeps the destructor from cancelling a job that was not created. The failures
        // below leave the id set, so dropping state cancels the job.
        state->job_id = 0;
        return std::unexpected(last_error(Fault::PrinterRefused));
    }
    if (cupsStartDestDocument(state->http, state->dest, state->info, state->job_id, options.title.c_str(),
                              "image/pwg-raster", 0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
        return std::unexpected(last_error(Fault::PrinterRefused));
    }
    state->document_open = true;
    state->raster = cupsRasterOpenIO(write_request, state->http, CUPS_RASTER_WRITE_PWG);
    if (!state->raster) return std::unexpected(last_error(Fault::PrinterRefused));
    return CupsJob(std::move(state));
}

std::int32_t CupsJob::width() const {
    // PWG sizes are in hundredths of a millimetre, 2540 to the inch: A4's 21000 gives 21000 × 300
    // / 2540 = 2480 pixels, rounded down. The product is formed in long long so that large media
    // do not overflow int.
    return static_cast<std::int32_t>(static_cast<long long>(state_->media->width) * kDotsPerInch / 2540);
}
std::int32_t CupsJob::height() const {
    return static_cast<std::int32_t>(static_cast<long long>(state_->media->length) * kDotsPerInch / 2540);
}
int CupsJob::job_id() const { return state_->job_id; }

std::expected<void, Failure> CupsJob::write_page(std::span<const std::uint8_t> rgb) {
    const std::size_t row = static_cast<std::size_t>(width()) * 3;
    // An A4 row is 2480 × 3 = 7440 bytes and the page 7440 × 3507 = 26092080. The check precedes
    // all output, so a refused page adds nothing to the document.
    if (rgb.size() != row * static_cast<std::size_t>(height())) return std::unexpected(Failure{Fault::WrongPageSize});
    cups_page_header2_t header;
    if (!cupsRasterInitPWGHeader(&header, state_->media, "srgb_8", kDotsPerInch, kDotsPerInch, state_->sides.c_str(),
                                 nullptr)) {
        return std::unexpected(last_error());
    }
    if (!cupsRasterWriteHeader2(state_->raster, &header)) return std::unexpected(last_error());
    for (std::int32_t y = 0; y < height(); ++y) {
        unsigned char* line = const_cast<unsigned char*>(rgb.data() + row * static_cast<std::size_t>(y));
        if (cupsRasterWritePixels(state_->raster, line, static_cast<unsigned>(row)) != row) {
            return std::unexpected(last_error());
        }
    }
    return {};
}

std::expected<void, Failure> CupsJob::finish() {
    // The stream is closed while its connection is still in the request, and the pointer is
    // cleared so that the destructor does not close it again.
    cupsRasterClose(state_->raster);
    state_->raster = nullptr;
    const ipp_status_t status = cupsFinishDestDocument(state_->http, state_->dest, state_->info);
    // Set before the status is looked at: after a failed finish, too, the destructor sends no
    // cancel.
    state_->done = true;
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) return std::unexpected(last_error());
    return {};
}

}  // namespace platform
