// The compress dialog's operation: the active document's images recompressed, one undo step.
#include "app/app_state.h"

#include <fmt/format.h>

#include "controls/byte_size.h"
#include "services/compress_document.h"

namespace app {

// "Compresser" of the compress dialog: recompresses the active document's images; the sizes
// go to the status line, a failure to the Erreur dialog.
void AppState::compress_images(CompressPreset preset) {
    auto sizes = services::compress_images(doc, preset);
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
