#pragma once
// The one place where bytes about to become a document's content are normalised (fonts sharing a
// name, text spacing operators). Called by Document::open_file and by every operation that makes
// new bytes a document's whole content; not by reload_bytes, undo, redo or restore, whose bytes
// were already normalised when they first became a document.

#include <optional>

#include "pdf/bytes.h"

namespace pdf {

// The rewritten file, or nothing when nothing needed changing or the rewrite failed; the caller
// then uses its bytes exactly as they are. Never reports an error.
std::optional<Bytes> normalize_document_bytes(const Bytes& file);

}  // namespace pdf
