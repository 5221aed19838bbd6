#pragma once
// Whether a file holds a signed signature field: a form field of type /Sig whose value is a
// signature dictionary with its /ByteRange. Such a file is saved by appending an update to its
// bytes as read, so that each signature still covers the revision it signed (Document::save_to).

#include "pdf/bytes.h"

namespace pdf {

// Looks at the raw bytes first (a signature dictionary is never compressed: its /Contents must lie
// where /ByteRange says), then at the form's fields. Never reports an error; an unreadable file
// holds none.
bool holds_signed_signature(const Bytes& file);

}  // namespace pdf
