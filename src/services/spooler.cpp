/*
 * Carries rendered sheet faces to a printer as raster pages. Each call of the step function
 * handles one face: it renders the page, and the face is turned if needed, scaled, centred on
 * white and written to the open destination. Once the faces are used up, a further call ends the
 * spooler document. An error is returned at once and leaves the position on the failed face. The
 * CUPS job sits behind an interface, so the scaling and stepping code needs only a page size and a
 * way to write.
 */
#include "services/spooler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/cups_job.h"

namespace printing {

namespace {

const char* pwg_media(PaperSize paper) {
    switch (paper) {
        case PaperSize::A4: return "iso_a4_210x297mm";
        case PaperSize::A3: return "iso_a3_297x420mm";
        case PaperSize::A5: return "iso_a5_148x210mm";
        case PaperSize::Letter: return "na_letter_8.5x11in";
    }
    return "iso_a4_210x297mm";
}

platform::CupsSides sides(DuplexMode duplex) {
    switch (duplex) {
        case DuplexMode::Off: return platform::CupsSides::OneSided;
        case DuplexMode::LongEdge: return platform::CupsSides::LongEdge;
        case DuplexMode::ShortEdge: return platform::CupsSides::ShortEdge;
    }
    return platform::CupsSides::OneSided;
}

// Adapts a CUPS job to the interface, turning its success flags into errors with a message to
// show. It owns the job, so destroying the destination destroys the job as well.
class CupsDestination final : public PrintDestination {
public:
    explicit CupsDestination(platform::CupsJob job) : job_(std::move(job)) {}
    std::int32_t width() const override { return job_.width(); }
    std::int32_t height() const override { return job_.height(); }
    pdf::Status write_page(const std::vector<std::uint8_t>& rgb) override {
        if (!job_.write_page(rgb)) return pdf::fail(pdf::AppError::message("L'envoi d'une page à l'imprimante a échoué."));
        return {};
    }
    pdf::Status finish() override {
        if (!job_.finish()) return pdf::fail(pdf::AppError::message("L'imprimante n'a pas pu terminer le travail."));
        return {};
    }

private:
    platform::CupsJob job_;
};

// The RGBA face turned a quarter turn anticlockwise (its top goes to the left).
std::vector<std::uint8_t> turned(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out(rgba.size());
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // (x, y) of the source lands at column y, row width - 1 - x.
            const std::size_t from = (static_cast<std::size_t>(y) * width + x) * 4;
            // Rows of the result are `height` pixels long. For a 3 x 2 source, the result is 2
            // wide and 3 high: pixel (2, 0) goes to column 0, row 0, and pixel (0, 0) to column 0,
            // row 2.
            const std::size_t to = (static_cast<std::size_t>(width - 1 - x) * height + y) * 4;
            std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(from), 4, out.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    return out;
}

}  // namespace

pdf::Result<std::unique_ptr<PrintDestination>> open_cups_destination(const SpoolerSettings& settings,
                                                                     const std::string& title, bool landscape) {
    platform::CupsJobOptions options;
    options.printer = settings.printer;
    options.title = title;
    options.media = pwg_media(settings.paper);
    options.copies = std::clamp<std::uint32_t>(settings.copies, 1, kMaxCopies);
    options.collate = settings.collate;
    options.sides = sides(settings.duplex);
    options.landscape = landscape;
    auto job = platform::CupsJob::open(options);
    if (!job) {
        // An unknown printer gets its own message, since the user can act on it by choosing
        // another; other failures are reported as a refused job.
        if (job.error().fault == platform::Fault::PrinterNotFound) {
            return pdf::fail(pdf::AppError::format("Imprimante « {} » introuvable.", settings.printer));
        }
        return pdf::fail(pdf::AppError::format("L'imprimante « {} » refuse le travail.", settings.printer));
    }
    return std::unique_ptr<PrintDestination>(std::make_unique<CupsDestination>(std::move(*job)));
}

pdf::Result<SpoolerJob> SpoolerJob::open(const SpoolerSettings& settings, const std::string& title, bool landscape) {
    auto destination = open_cups_destination(settings, title, landscape);
    if (!destination) return pdf::fail(destination.error());
    return SpoolerJob(std::move(*destination));
}

pdf::Status SpoolerJob::finish() {
    // Moving the destination into a local closes the job before the result is known, and the local
    // destroys it on return. The job must be open, as the pointer is used without a test.
    std::unique_ptr<PrintDestination> closing = std::move(destination_);
    return closing->finish();
}

// The smaller of the two ratios keeps the whole face on the page. A 400 x 400 face on a 1000 x 500
// page has ratios 2.5 and 1.25, so it becomes 500 x 500 at left 250, top 0. A zero or negative
// size gives an empty placement.
FacePlacement face_placement(std::int32_t page_width, std::int32_t page_height, std::uint32_t width,
                             std::uint32_t height) {
    if (page_width <= 0 || page_height <= 0 || width == 0 || height == 0) return {};
    const double k = std::min(static_cast<double>(page_width) / width, static_cast<double>(page_height) / height);
    const auto to_int = [](double value) {
        return static_cast<std::int32_t>(std::clamp(std::round(value), 0.0, double(std::numeric_limits<std::int32_t>::max())));
    };
    FacePlacement placement;
    placement.width = to_int(width * k);
    placement.height = to_int(height * k);
    placement.left = (page_width - placement.width) / 2;
    placement.top = (page_height - placement.height) / 2;
    return placement;
}

pdf::Status send_face(SpoolerJob& job, std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba) {
    // The loops below compute offsets from width and height alone, so a buffer of another size
    // would be read out of bounds.
    if (rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return pdf::fail(pdf::AppError::message("Face à imprimer incohérente."));
    }
    PrintDestination& destination = job.destination();
    const std::int32_t pw = destination.width();
    const std::int32_t ph = destination.height();
    std::vector<std::uint8_t> turned_face;
    const std::vector<std::uint8_t>* face = &rgba;
    // A square face gains nothing from a turn. Without the last test it would be turned on a
    // landscape page, because a square doesn't count as landscape.
    if ((width > height) != (pw > ph) && width != height) {
        turned_face = turned(width, height, rgba);
        face = &turned_face;
        // The turned buffer has its sides exchanged, and the placement and sampling below must use
        // the new ones.
        std::swap(width, height);
    }
    const FacePlacement place = face_placement(pw, ph, width, height);
    // Nearest-pixel scaling onto a white page: the face was rendered at about this size already.
    std::vector<std::uint8_t> page(static_cast<std::size_t>(pw) * ph * 3, 255);
    for (std::int32_t y = 0; y < place.height; ++y) {
        // Maps a row of the page back to a row of the face: with 100 source rows on 50 page rows,
        // row 49 reads row 98. The 64-bit product avoids overflow, and the division is never
        // reached with a zero height because the loop then has no turns.
        const std::uint32_t sy = std::min<std::uint32_t>(height - 1, static_cast<std::uint32_t>(std::int64_t{y} * height / place.height));
        std::uint8_t* row = page.data() + (static_cast<std::size_t>(place.top + y) * pw + place.left) * 3;
        for (std::int32_t x = 0; x < place.width; ++x) {
            const std::uint32_t sx = std::min<std::uint32_t>(width - 1, static_cast<std::uint32_t>(std::int64_t{x} * width / place.width));
            const std::uint8_t* pixel = face->data() + (static_cast<std::size_t>(sy) * width + sx) * 4;
            // Copies red, green and blue and drops the fourth byte, alpha, as the page has three
            // bytes per pixel.
            std::copy_n(pixel, 3, row + static_cast<std::size_t>(x) * 3);
        }
    }
    return destination.write_page(page);
}

// Three faces take four calls: progress 1/3, 2/3, 3/3, then the end of the document.
StepOutcome step(PrintJob& job) {
    if (job.next < job.faces.size()) {
        // With a closed spooler nothing is rendered or sent, but the position still advances until
        // the job reports its end.
        if (job.spooler.is_open()) {
            PrintDestination& destination = job.spooler.destination();
            if (const auto& page = job.faces[job.next]) {
                auto geometry = job.document.page_size(*page);
                if (!geometry) return geometry.error();
                // Rendered at the size the page gives it once fitted (turned faces along the height).
                const bool turn = (geometry->display_width > geometry->display_height) !=
                                  (destination.width() > destination.height());
                // On a 600 x 800 page, a landscape face is rendered at 800, the side its width
                // will lie along. A square face on a landscape page also takes the height, which
                // is the side that limits it, though send_face doesn't turn it.
                const float target = static_cast<float>(turn ? destination.height() : destination.width());
                auto rendered = job.document.render_page(*page, target);
                if (!rendered) return rendered.error();
                if (auto sent = send_face(job.spooler, static_cast<std::uint32_t>(rendered->pixel_width),
                                          static_cast<std::uint32_t>(rendered->pixel_height), rendered->pixels);
                    !sent) {
                    return sent.error();
                }
            } else {
                const std::vector<std::uint8_t> white(static_cast<std::size_t>(destination.width()) * destination.height() * 3, 255);
                if (!destination.write_page(white)) return pdf::AppError::message("L'envoi d'une page à l'imprimante a échoué.");
            }
        }
        // Reached only after the face was sent or skipped, so the progress counts completed faces.
        ++job.next;
        return StepProgress{job.next, job.faces.size()};
    }
    // Finishing closes the spooler, so a call after the end stops here and doesn't finish the
    // document twice.
    if (!job.spooler.is_open()) return StepFinished{};
    if (auto finished = job.spooler.finish(); !finished) return finished.error();
    return StepFinished{};
}

}  // namespace printing
