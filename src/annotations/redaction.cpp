#include "annotations/redaction.h"

#include "pdf/document.h"

// Document::apply_redactions: the zones applied to the current state as one undo step. The
// redacted file becomes the current document only once every stage succeeded, so a failure leaves
// the document and its history as they were.

pdf::Result<std::uint64_t> Document::apply_redactions(const std::vector<pdf::PendingRedaction>& zones) {
    auto current = snapshot();
    if (!current) return pdf::fail(current.error());
    auto redacted = pdf::redact_pdf(**current, zones);
    if (!redacted) return pdf::fail(redacted.error());
    if (redacted->count == 0) return std::uint64_t{0};  // every zone fell outside its page
    auto installed = edit(false, [&]() -> pdf::Status { return reload_bytes(std::move(redacted->file)); });
    if (!installed) return pdf::fail(installed.error());
    return redacted->count;
}
