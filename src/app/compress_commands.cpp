// The compress dialog's operation: the active document's images recompressed, one undo step.
#include "app/app_state.h"

#include <fmt/format.h>

#include "app/document_job.h"
#include "controls/byte_size.h"
#include "services/compress_document.h"

namespace app {

// "Compresser" of the compress dialog: recompresses the active document's images on a worker; the
// sizes go to the status line, a failure to the Erreur dialog.
void AppState::compress_images(CompressPreset preset) {
    auto current = job_bytes(doc);
    if (!current) {
        show_error("Compression impossible : " + current.error().message());
        return;
    }
    start_document_job(make_document_job<services::CompressOutcome>(
        {"Compression en cours", "Réencodage des images du document", "Compression", "Compression annulée"},
        [bytes = *current, preset] { return services::compress_bytes(*bytes, preset); },
        [](AppState& state, services::CompressOutcome outcome) { state.compression_done(std::move(outcome)); }));
}

// The recompressed file becomes the document when it pays.
void AppState::compression_done(services::CompressOutcome outcome) {
    auto sizes = services::install_compression(doc, std::move(outcome));
    if (!sizes) {
        show_error("Compression impossible : " + sizes.error().message());
        return;
    }
    const auto [before, after] = *sizes;
    if (after >= before) {
        set_status("Aucun gain possible : document inchangé.");
        return;
    }
    drop_page_images(false, false);
    set_status_string(fmt::format("Compression : {} → {}", format_byte_size(before), format_byte_size(after)));
}

}  // namespace app
