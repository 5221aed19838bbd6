#include "pdf/normalize.h"

namespace pdf {

std::optional<Bytes> normalize_document_bytes(const Bytes& /*file*/) {
    // Normalisation is not written yet: every file is used as read.
    return std::nullopt;
}

}  // namespace pdf
