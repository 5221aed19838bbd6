#pragma once
// The object-model road: the current bytes are parsed with qpdf, dictionaries are edited, the file
// is written and loaded back into the engine. A whole change on this road is one call:
//
//   return pdf::edit_object_model(*this, [&](QPDF& q) -> pdf::Status {
//       q.getTrailer().getKey("/Info").replaceKey("/Title", pdf::text_string(title));
//       return {};
//   });
//
// qpdf reports damage by throwing; these helpers catch it (pdf::AppError::from_object_model), so the
// callbacks may call qpdf freely and return their own errors as pdf::Status.

#include <functional>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

#include "pdf/app_error.h"
#include "pdf/background_release.h"
#include "pdf/bytes.h"

class Document;

namespace pdf {

using ObjectModelEdit = std::function<Status(QPDF&)>;

// Parses `file`, runs `edit` on it and writes the whole file anew (object and cross-reference
// streams allowed). Fails with the callback's error or the object model's.
Result<Bytes> rewrite_pdf(const Bytes& file, const ObjectModelEdit& edit);

// Writes the whole document `q` anew (as rewrite_pdf does); `size_hint` reserves the output.
// qpdf's exceptions are the caller's to catch.
Bytes write_pdf(QPDF& q, std::size_t size_hint = 0);

// The same document written with its objects gathered into compressed object streams, which the
// engine never writes (a file it saves can be three times the size). Fails with the object
// model's error.
Result<Bytes> compact_pdf(const Bytes& file);
// The same for a file the caller shares, whose parse `release` frees (with `file`, which the parse
// reads) while the caller goes on: freeing the objects of a large file takes a good part of a second.
Result<Bytes> compact_pdf(SharedBytes file, BackgroundRelease& release);

// Parses `file` and runs `read` on it; nothing is written.
Status read_pdf(const Bytes& file, const ObjectModelEdit& read);

// One step of a running change: rewrites the document's current bytes (the cached start state at
// depth 1) with `edit` and reloads the result. Call between Document::begin_edit and end_edit.
Status rewrite_current(Document& document, const ObjectModelEdit& edit);

// A whole change on the object-model road: one edit transaction around rewrite_current.
// `layout_changed` is true when the edit changes the list of pages or their geometry.
Status edit_object_model(Document& document, const ObjectModelEdit& edit, bool layout_changed = false);

// Runs `read` on the parsed current bytes of the document; the document does not change.
Status read_object_model(const Document& document, const ObjectModelEdit& read);

// Runs qpdf work that returns Result<T> or Status, turning what qpdf throws (damaged files, misuse)
// into the object model's pdf::AppError: no exception leaves the function that starts qpdf work.
template <typename Work>
auto catch_object_model_errors(Work&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const QPDFExc& e) {
        return fail(pdf::AppError::from_object_model(e.getMessageDetail()));
    } catch (const std::exception& e) {
        return fail(pdf::AppError::from_object_model(e.what()));
    }
}

}  // namespace pdf
