#pragma once
// The update appended to a signed file, holding only what changed. The engine's incremental save
// writes every object it has read, changed or not (a large font, the signature's own widget):
// the file doubles, and a reader checking what was changed after the signature finds all of them.
// This keeps, of what follows the signed bytes, only the objects whose value differs from the
// signed revision's, written as one update with a cross-reference section of its own.

#include <optional>

#include "pdf/bytes.h"

namespace pdf {

// `updated` is `signed_file` followed by updates. Returns `signed_file` followed by one update of
// the objects whose value those updates change (deleted ones as null), with a cross-reference
// section of the kind the signed file's last one is; nothing when the files cannot be read this
// way (encrypted, damaged): the caller then keeps `updated`. Never reports an error.
std::optional<Bytes> trim_signed_update(const Bytes& signed_file, const Bytes& updated);

}  // namespace pdf
