#pragma once
// Normalisation of bytes about to become a document's content: embedded fonts sharing a name get
// distinct names, and the text spacing operators (Tc, Tw) are folded into TJ arrays so that the
// paragraph editor and the engine see each glyph where it is drawn. Pages so treated, and pages
// whose content is split over several streams, end up with one content stream. Check boxes and
// radio buttons get their states as names (pdf/widget_states.h): the engine then never writes one
// of its own as a string.
//
// Run on a worker for every file opened and for outside bytes that become a document's whole content
// (pdf/normalize_job.h), directly for pages inserted from another file; not by reload_bytes, undo,
// redo or restore, whose bytes were normalised when they first became a document.

#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/bytes.h"
#include "pdf/content.h"

namespace normalize {

// How a composite font's strings divide into codes: the code-space ranges of its CMap (low and
// high bounds of equal length, 1 to 4 bytes). No ranges: two bytes a code (the Identity CMaps).
struct CodeSpace {
    std::vector<std::pair<std::string, std::string>> ranges;
};

// The text state that spacing folding needs.
struct TextSpacing {
    float char_spacing = 0;
    float word_spacing = 0;
    float font_size = 0;
    bool composite = false;
    // For a composite font: how its codes are cut. Null with `composite`: its CMap is not one we
    // can read, so its text cannot be folded.
    std::shared_ptr<const CodeSpace> code_space;
};

// The rewritten file, or nothing when nothing needed changing, the rewrite failed or `stop` was
// requested (looked at between pages): the caller then uses its bytes exactly as they are. Never
// reports an error. A page tree the engine cannot walk (pdf/page_tree_repair.h) is rebuilt first;
// `page_tree_rebuilt`, when given, says whether it was (the pages may then differ).
std::optional<pdf::Bytes> normalize_document(const pdf::Bytes& file, std::stop_token stop = {},
                                             bool* page_tree_rebuilt = nullptr);

// The elements of a TJ array that show `bytes` under `state`: the whole string when no spacing
// applies, else each code as a hexadecimal string followed by its adjustment. Nothing when the
// text cannot be shown alike without the spacing operators (a CMap we cannot read, a code outside
// it, spacing with a zero font size or a spacing that is not a number).
std::optional<std::vector<pdf::Operand>> spaced_text_elements(std::string_view bytes, const TextSpacing& state);

// The resource names of the fonts whose Subtype is Type0, in the map's order.
std::vector<std::string> composite_font_names(const std::map<std::string, QPDFObjectHandle>& fonts);

// How a Type0 font's codes are cut, from its Encoding; null when the CMap cannot be read here.
std::shared_ptr<const CodeSpace> code_space_of(QPDFObjectHandle font);

}  // namespace normalize

namespace pdf {

// The entry point every caller uses: normalize::normalize_document.
std::optional<Bytes> normalize_document_bytes(const Bytes& file);

}  // namespace pdf
