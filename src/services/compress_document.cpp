#include "services/compress_document.h"

#include "pdf/document.h"
#include "pdf/engine_document.h"
#include "services/compress.h"

// The recompressed file becomes the document only when it pays.

namespace services {

pdf::Result<CompressOutcome> compress_bytes(const pdf::Bytes& current, compress::CompressPreset preset) {
    const std::uint64_t before = current.size();
    const CompressOutcome unchanged{before, before, std::nullopt};
    std::size_t replaced = 0;
    auto rewritten = compress::recompress_images(current, preset, &replaced);
    if (!rewritten) return pdf::fail(rewritten.error());
    // No image re-encoded: whatever the rewriting alone might save (streams left uncompressed by
    // whoever wrote the file), the user asked for smaller images and none could be made.
    if (replaced == 0) return unchanged;
    // Measured as the engine would save it: the object model's numbering and streams never
    // reach the saved file.
    auto engine = pdf::EngineDocument::load(pdf::share(std::move(*rewritten)));
    if (!engine) return pdf::fail(engine.error());
    auto written = engine->save_to_bytes();
    if (!written) return pdf::fail(written.error());
    const std::uint64_t after = written->size();
    if (!(after * 100 < before * 99)) return unchanged;
    return CompressOutcome{before, after, std::move(*written)};
}

pdf::Result<std::pair<std::uint64_t, std::uint64_t>> install_compression(Document& document, CompressOutcome outcome) {
    if (!outcome.file) return std::pair{outcome.before, outcome.before};
    auto kept = document.edit(false, [&]() -> pdf::Status { return document.reload_bytes(std::move(*outcome.file)); });
    if (!kept) return pdf::fail(kept.error());
    return std::pair{outcome.before, outcome.after};
}

pdf::Result<std::pair<std::uint64_t, std::uint64_t>> compress_images(Document& document,
                                                                     compress::CompressPreset preset) {
    auto current = document.snapshot();
    if (!current) return pdf::fail(current.error());
    auto outcome = compress_bytes(**current, preset);
    if (!outcome) return pdf::fail(outcome.error());
    return install_compression(document, std::move(*outcome));
}

}  // namespace services
