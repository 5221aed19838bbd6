#pragma once
// Writing a document's information dictionary (Document::info reads it).

#include "pdf/app_error.h"

class Document;

namespace pdf {
struct DocumentInfo;
}  // namespace pdf

namespace organise {

// Writes the six information entries; a blank text removes its key. One undo step.
pdf::Status set_info(Document& document, const pdf::DocumentInfo& info);

}  // namespace organise
