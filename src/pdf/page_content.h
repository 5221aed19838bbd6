#pragma once
// A page's content and resources on the object-model road: finding a page, reading its content
// streams decoded and joined, giving it one new content stream, gathering its fonts, and merging
// several content streams into one (`pdf::merge_page_contents`).
//
// Functions taking a QPDF document may throw qpdf's exceptions; call them inside read_pdf or
// rewrite_pdf (src/pdf/object_model.h), which turn them into pdf::AppError.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/app_error.h"
#include "pdf/bytes.h"

namespace pdf {

// Largest decoded content read from one page: larger pages are not rewritten.
inline constexpr std::size_t kPageContentLimit = 536'870'912;

// The page object of the 0-based `index`, or "Page {} inexistante" (1-based number).
Result<QPDFObjectHandle> find_page(QPDF& q, std::size_t index);

// The streams the page's Contents names, in order (a stream, or an array of them).
std::vector<QPDFObjectHandle> content_streams(QPDFObjectHandle page);

// Appends the decoded data of one content stream (a page's or a form's) to `content`. Fails
// (object-model error) when the stream cannot be decoded — its raw bytes are never taken for
// content — or when `content` would grow beyond `limit` bytes.
Status append_stream_content(QPDFObjectHandle stream, std::string& content, std::size_t limit = kPageContentLimit);

// The page's content: every content stream decoded, each followed by a line feed. Fails
// (object-model error) when a stream cannot be decoded — its raw bytes are never taken for
// content — or when the decoded content exceeds `limit` bytes.
Result<std::string> read_page_content(QPDFObjectHandle page, std::size_t limit = kPageContentLimit);

// Gives the page one new content stream holding `bytes`; qpdf compresses it with Flate when the
// file is written. The former streams stay in the document, unreferenced. Returns false when the
// page object is not a dictionary (nothing is changed then).
bool set_page_content(QPDF& q, QPDFObjectHandle page, const std::string& bytes);

// The page's fonts by resource name: its own font resources, then those of its ancestors for names
// not seen yet. Entries are the font dictionaries (references followed).
std::map<std::string, QPDFObjectHandle> page_fonts(QPDFObjectHandle page);

// For a dictionary: the dictionary with no id; for a reference to a dictionary: the dictionary
// with the reference's id; nothing otherwise.
std::optional<std::pair<std::optional<QPDFObjGen>, QPDFObjectHandle>> resolve_dictionary_with_id(
    QPDFObjectHandle object);

// Rewrites the file so that page `index` (0-based) has a single content stream holding all of its
// content streams decoded, each followed by a line feed. Nothing when the page has fewer than two
// content streams; "Page {} inexistante" when it does not exist; object-model errors otherwise.
Result<std::optional<Bytes>> merge_page_contents(const Bytes& file, std::size_t index);

}  // namespace pdf
