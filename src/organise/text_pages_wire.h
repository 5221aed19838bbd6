#pragma once
// The messages between a search and the helper processes that read pages' text for it (this
// program started again in its text-pages mode, text_pages_serve.h): the request, the document,
// then one answer per page, in the order asked. Both ends are the same build of the program, so
// numbers travel in the machine's own order. Every message is a frame: a fixed head (kind, page,
// body length) and its body. Nothing read is trusted: an unknown kind, a length over the kind's
// cap, a short frame or a body that does not parse exactly is refused.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "organise/kept_text.h"
#include "organise/search_hit.h"
#include "pdf/bytes.h"

namespace pdf {

// The command-line argument that starts the program as a text-pages helper.
inline constexpr const char* kTextPagesMode = "--text-pages";

enum class FrameKind : std::uint32_t {
    Request = 0x5a545251,   // the search: pages, query, options
    Document = 0x5a544443,  // the document's bytes
    Kept = 0x5a544b50,      // a page's text, to be kept and searched by the asker
    Hits = 0x5a544849,      // a page's hits, found by the helper (a page that cannot be kept)
    Failed = 0x5a544641,    // the page could not be read; nothing follows
};

inline constexpr std::size_t kFrameHeadSize = 12;

struct Frame {
    FrameKind kind = FrameKind::Failed;
    std::uint32_t page = 0;  // the page answered (0 for the request and the document)
    Bytes body;
};

struct TextPagesRequest {
    std::vector<std::uint32_t> pages;  // 0-based, ascending
    std::u16string needle;             // already trimmed
    bool match_case = false;
    bool whole_word = false;
    bool keep = false;  // answer a page that can be kept with its text (Kept) rather than its hits
};

// One page's answer.
using PageAnswer = std::variant<KeptPage, std::vector<SearchHit>>;

// A whole frame, head and body; a head alone, for a body sent as it is (at most 4 GB).
Bytes encode_frame(FrameKind kind, std::uint32_t page, std::span<const std::uint8_t> body);
std::array<std::uint8_t, kFrameHeadSize> encode_frame_head(FrameKind kind, std::uint32_t page, std::size_t length);
Bytes encode_request(const TextPagesRequest& request);
Bytes encode_kept_page(std::uint32_t page, const KeptPage& kept);
Bytes encode_hits(std::uint32_t page, const std::vector<SearchHit>& hits);

// Bodies back into values; none when the body does not parse exactly (short, too long, counts
// beyond the caps, character positions out of order or out of the page).
std::optional<TextPagesRequest> decode_request(std::span<const std::uint8_t> body);
std::optional<KeptPage> decode_kept_page(std::span<const std::uint8_t> body);
std::optional<std::vector<SearchHit>> decode_hits(std::uint32_t page, std::span<const std::uint8_t> body);

// Reads frames from a stream through `read_some` (up to the buffer's size; 0 at the end).
class FrameReader {
public:
    using ReadSome = std::function<std::expected<std::size_t, std::error_code>(std::span<std::uint8_t>)>;

    explicit FrameReader(ReadSome read_some) : read_some_(std::move(read_some)) {}

    // The next whole frame; none at the end of the stream, on a read error, a refused head or a
    // frame cut short. A body grows as it arrives: a head announcing more than comes costs no more
    // memory than what came.
    std::optional<Frame> next();

private:
    bool read_exact(std::uint8_t* into, std::size_t size);

    ReadSome read_some_;
};

}  // namespace pdf
