#include "annotations/redaction_operations.h"

#include "pdf/document.h"

// annotations::apply_redactions: the zones applied to the current state as one undo step. The
// redacted file becomes the current document only once every stage succeeded, so a failure leaves
// the document and its history as they were.

namespace annotations {

pdf::Result<std::uint64_t> install_redaction(Document& document, pdf::RedactionOutcome outcome) {
    if (outcome.count == 0) return std::uint64_t{0};  // every zone fell outside its page
    auto installed =
        document.edit(false, [&]() -> pdf::Status { return document.reload_bytes(std::move(outcome.file)); });
    if (!installed) return pdf::fail(installed.error());
    return outcome.count;
}

pdf::Result<std::uint64_t> apply_redactions(Document& document, const std::vector<pdf::PendingRedaction>& zones) {
    auto current = document.snapshot();
    if (!current) return pdf::fail(current.error());
    auto redacted = pdf::redact_pdf(**current, zones);
    if (!redacted) return pdf::fail(redacted.error());
    return install_redaction(document, std::move(*redacted));
}

}  // namespace annotations
