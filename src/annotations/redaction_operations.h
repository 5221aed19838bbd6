#pragma once
// Redaction applied to an open document (the stages themselves are in annotations/redaction.h).

#include <cstdint>
#include <vector>

#include "annotations/redaction.h"
#include "pdf/app_error.h"

class Document;

namespace annotations {

// Applies the redaction zones to the current state as one undo step: returns how many met their
// page, 0 changing nothing (no undo step).
pdf::Result<std::uint64_t> apply_redactions(Document& document, const std::vector<pdf::PendingRedaction>& zones);

}  // namespace annotations
