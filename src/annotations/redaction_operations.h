#pragma once
// Redaction applied to an open document (the stages themselves are in annotations/redaction.h).
// The stages work on a copy of the document's bytes and may run on any thread; only installing
// their outcome touches the document.

#include <cstdint>
#include <vector>

#include "annotations/redaction.h"
#include "pdf/app_error.h"

class Document;

namespace annotations {

// Applies the redaction zones to the current state as one undo step: returns how many met their
// page, 0 changing nothing (no undo step).
pdf::Result<std::uint64_t> apply_redactions(Document& document, const std::vector<pdf::PendingRedaction>& zones);

// Makes a redaction outcome made from the current state's bytes the document's content, as one
// undo step; an outcome of 0 zones changes nothing. Returns the count.
pdf::Result<std::uint64_t> install_redaction(Document& document, pdf::RedactionOutcome outcome);

}  // namespace annotations
