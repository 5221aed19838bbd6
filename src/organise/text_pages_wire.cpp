/*
 * Turns requests, kept pages and hits into length-prefixed frames and back. The body encoders
 * leave room for the head, append their fields through Writer and let framed fill the head in; the
 * decoders take the same fields in the same order through Reader and give up at the first
 * mismatch. FrameReader cuts the incoming stream into frames and checks each head against its
 * kind's cap before it makes room for a body. An encoder and its decoder must change together,
 * since no field carries a name or a type.
 */
#include "organise/text_pages_wire.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>

#include "organise/text_page.h"

namespace pdf {

namespace {

// The largest body of each kind: a request lists at most a few million pages; the engine loads no
// document over INT_MAX bytes; a kept page takes 26 bytes a character, so 256 MB is ten million
// characters on one page; the hits of a page are at most kMaxSearchHits short texts.
constexpr std::size_t kMaxRequestBody = std::size_t{64} << 20;
constexpr std::size_t kMaxDocumentBody = INT_MAX;
constexpr std::size_t kMaxKeptBody = std::size_t{256} << 20;
constexpr std::size_t kMaxHitsBody = std::size_t{64} << 20;
// A body is read in pieces of at most this, so that its buffer grows with what arrives.
constexpr std::size_t kReadPiece = std::size_t{1} << 20;

// Bits of the request's first field: match case with keep travels as 1 | 4 = 5. decode_request
// refuses any bit outside these three, so a new option must also join its mask.
constexpr std::uint32_t kMatchCase = 1;
constexpr std::uint32_t kWholeWord = 2;
constexpr std::uint32_t kKeep = 4;

// Takes the raw number off the wire: the enum's underlying type is fixed, so the cast is defined
// for any value, and an unlisted one leaves the switch and answers none. A cap of 0 means that a
// Failed frame with any body is refused.
std::optional<std::size_t> body_cap(std::uint32_t kind) {
    switch (static_cast<FrameKind>(kind)) {
        case FrameKind::Request: return kMaxRequestBody;
        case FrameKind::Document: return kMaxDocumentBody;
        case FrameKind::Kept: return kMaxKeptBody;
        case FrameKind::Hits: return kMaxHitsBody;
        case FrameKind::Failed: return 0;
    }
    return std::nullopt;
}

// Appends raw bytes to a buffer owned by the caller, which must outlive the writer.
class Writer {
public:
    explicit Writer(Bytes& out) : out_(out) {}

    // The argument's type sets the width on the wire. Sizes are therefore cast to 32 bits before
    // they come here; a plain size_t could write eight bytes where the decoder reads four.
    template <typename T>
    void put(T value) {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        out_.insert(out_.end(), bytes, bytes + sizeof value);
    }
    template <typename T>
    void put_all(std::span<const T> values) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (values.empty()) return;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(values.data());
        out_.insert(out_.end(), bytes, bytes + values.size_bytes());
    }
    // Edge by edge, in the order get_rect reads them, whatever the layout of Rect in memory.
    void put_rect(const Rect& r) {
        put(r.left);
        put(r.bottom);
        put(r.right);
        put(r.top);
    }

private:
    Bytes& out_;
};

// Reads values off a body; once anything is missing every later read fails too.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> body) : body_(body) {}

    template <typename T>
    bool get(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        // at_ never passes the body's end, so the subtraction cannot wrap; comparing what is left
        // also avoids an overflow in at_ plus the size.
        if (!ok_ || body_.size() - at_ < sizeof value) return ok_ = false;
        std::memcpy(&value, body_.data() + at_, sizeof value);
        at_ += sizeof value;
        return true;
    }
    // `count` values, refused before any allocation when the body cannot hold them.
    template <typename T>
    bool get_all(std::size_t count, std::vector<T>& values) {
        static_assert(std::is_trivially_copyable_v<T>);
        // Dividing keeps a huge count from overflowing a multiplication. With 10 bytes left and
        // 4-byte values, 10 / 4 = 2, so a count of 3 is refused.
        if (!ok_ || count > (body_.size() - at_) / sizeof(T)) return ok_ = false;
        values.resize(count);
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (count > 0) std::memcpy(values.data(), body_.data() + at_, count * sizeof(T));
        at_ += count * sizeof(T);
        return true;
    }
    bool get_rect(Rect& r) { return get(r.left) && get(r.bottom) && get(r.right) && get(r.top); }
    // Reads a count and holds it against the bytes left, so that the caller may allocate for it.
    // With 100 bytes left at 26 each, 3 passes and 4 does not. The caller has to stop on false.
    bool get_count(std::uint32_t& count, std::size_t least_bytes_each) {
        return get(count) && count <= (body_.size() - at_) / least_bytes_each;
    }
    // Everything was read and nothing is left over.
    bool done() const { return ok_ && at_ == body_.size(); }

private:
    std::span<const std::uint8_t> body_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// Kind at offset 0, page at 4, body length at 8. The length is narrowed to 32 bits, so the caller
// must keep it within that range.
void write_head(std::uint8_t* into, FrameKind kind, std::uint32_t page, std::size_t length) {
    const auto k = static_cast<std::uint32_t>(kind);
    const auto n = static_cast<std::uint32_t>(length);
    std::memcpy(into, &k, 4);
    std::memcpy(into + 4, &page, 4);
    std::memcpy(into + 8, &n, 4);
}

// The buffer must already hold the kFrameHeadSize bytes of room, or the subtraction wraps. A
// buffer of 20 bytes announces a body of 8.
Bytes framed(FrameKind kind, std::uint32_t page, Bytes body_after_head) {
    // The body was written after room for the head: the head goes in front without a copy.
    write_head(body_after_head.data(), kind, page, body_after_head.size() - kFrameHeadSize);
    return body_after_head;
}

}  // namespace

std::array<std::uint8_t, kFrameHeadSize> encode_frame_head(FrameKind kind, std::uint32_t page, std::size_t length) {
    std::array<std::uint8_t, kFrameHeadSize> head{};
    write_head(head.data(), kind, page, length);
    return head;
}

// Copies the body behind the head. The document is sent as a separate head and body instead, which
// spares a second copy of it in memory.
Bytes encode_frame(FrameKind kind, std::uint32_t page, std::span<const std::uint8_t> body) {
    Bytes out(kFrameHeadSize);
    out.insert(out.end(), body.begin(), body.end());
    return framed(kind, page, std::move(out));
}

// The needle's length counts UTF-16 units, not characters. A needle of two units and two pages
// give a body of 4 + 4 + 4 + 4 + 8 = 24 bytes, a frame of 36.
Bytes encode_request(const TextPagesRequest& request) {
    Bytes out(kFrameHeadSize);
    Writer w(out);
    w.put((request.match_case ? kMatchCase : 0) | (request.whole_word ? kWholeWord : 0) | (request.keep ? kKeep : 0));
    w.put(static_cast<std::uint32_t>(request.needle.size()));
    w.put_all(std::span<const char16_t>(request.needle));
    w.put(static_cast<std::uint32_t>(request.pages.size()));
    w.put_all(std::span<const std::uint32_t>(request.pages));
    return framed(FrameKind::Request, 0, std::move(out));
}

std::optional<TextPagesRequest> decode_request(std::span<const std::uint8_t> body) {
    Reader r(body);
    std::uint32_t flags = 0;
    std::uint32_t needle_size = 0;
    std::vector<char16_t> needle;
    std::uint32_t page_count = 0;
    TextPagesRequest request;
    if (!r.get(flags) || (flags & ~(kMatchCase | kWholeWord | kKeep)) != 0) return std::nullopt;
    if (!r.get(needle_size) || !r.get_all(needle_size, needle)) return std::nullopt;
    if (!r.get(page_count) || !r.get_all(page_count, request.pages) || !r.done()) return std::nullopt;
    // Together the two tests demand strictly ascending pages: 2, 5, 5 is sorted but has equal
    // neighbours. Sorting is tested first because adjacent_find sees only neighbours. An empty
    // list passes.
    if (!std::is_sorted(request.pages.begin(), request.pages.end()) ||
        std::adjacent_find(request.pages.begin(), request.pages.end()) != request.pages.end()) {
        return std::nullopt;
    }
    request.needle.assign(needle.begin(), needle.end());
    request.match_case = (flags & kMatchCase) != 0;
    request.whole_word = (flags & kWholeWord) != 0;
    request.keep = (flags & kKeep) != 0;
    return request;
}

// Boxes, baselines and runs are written without counts of their own: each must have exactly one
// entry per character of the text, or the decoder cannot line them up.
Bytes encode_kept_page(std::uint32_t page, const KeptPage& kept) {
    Bytes out(kFrameHeadSize);
    // The 8 is the two counts. A text of 100 characters with 3 differing ones takes 12 + 8 + 2600
    // + 24 = 2644 bytes, so the buffer is allocated once.
    out.reserve(kFrameHeadSize + 8 + kept.text.size() * 26 + kept.characters.size() * 8);
    Writer w(out);
    w.put(static_cast<std::uint32_t>(kept.text.size()));
    w.put_all(std::span<const char32_t>(kept.text));
    w.put(static_cast<std::uint32_t>(kept.characters.size()));
    for (const auto& [at, c] : kept.characters) {
        w.put(at);
        w.put(c);
    }
    for (const Rect& box : kept.boxes) w.put_rect(box);
    w.put_all(std::span<const float>(kept.baselines));
    w.put_all(std::span<const std::uint16_t>(kept.runs));
    return framed(FrameKind::Kept, page, std::move(out));
}

std::optional<KeptPage> decode_kept_page(std::span<const std::uint8_t> body) {
    Reader r(body);
    KeptPage kept;
    std::uint32_t count = 0;
    std::vector<char32_t> text;
    // Each character takes 26 bytes: its code point, box, baseline and run.
    if (!r.get_count(count, 26) || !r.get_all(count, text)) return std::nullopt;
    kept.text.assign(text.begin(), text.end());
    std::uint32_t differing = 0;
    if (!r.get_count(differing, 8)) return std::nullopt;
    // Bounded by the body's size, since get_count has just checked 8 bytes for each pair.
    kept.characters.reserve(differing);
    for (std::uint32_t i = 0; i < differing; ++i) {
        std::uint32_t at = 0;
        char32_t c = 0;
        if (!r.get(at) || !r.get(c)) return std::nullopt;
        // The search walks them along the text: in order, each within it.
        if (at >= count || (!kept.characters.empty() && at <= kept.characters.back().first)) return std::nullopt;
        kept.characters.emplace_back(at, c);
    }
    // Sized before the boxes are read; the check at 26 bytes a character has already bounded count
    // by the body received.
    kept.boxes.resize(count);
    for (Rect& box : kept.boxes) {
        if (!r.get_rect(box)) return std::nullopt;
    }
    if (!r.get_all(count, kept.baselines) || !r.get_all(count, kept.runs) || !r.done()) return std::nullopt;
    return kept;
}

// The page number is not repeated in each hit: it travels in the head, and decode_hits sets it on
// every hit.
Bytes encode_hits(std::uint32_t page, const std::vector<SearchHit>& hits) {
    Bytes out(kFrameHeadSize);
    Writer w(out);
    w.put(static_cast<std::uint32_t>(hits.size()));
    for (const SearchHit& hit : hits) {
        w.put_rect(hit.rect);
        w.put(static_cast<std::uint32_t>(hit.text.size()));
        w.put_all(std::span<const char>(hit.text));
    }
    return framed(FrameKind::Hits, page, std::move(out));
}

std::optional<std::vector<SearchHit>> decode_hits(std::uint32_t page, std::span<const std::uint8_t> body) {
    Reader r(body);
    std::uint32_t count = 0;
    // A hit takes at least its rectangle and its text's length.
    if (!r.get_count(count, 20) || count > kMaxSearchHits) return std::nullopt;
    std::vector<SearchHit> hits(count);
    // One buffer serves all the hits; get_all resizes it to each text's length, zero included.
    std::vector<char> text;
    for (SearchHit& hit : hits) {
        std::uint32_t size = 0;
        if (!r.get_rect(hit.rect) || !r.get(size) || !r.get_all(size, text)) return std::nullopt;
        hit.text.assign(text.begin(), text.end());
        hit.page = page;
    }
    if (!r.done()) return std::nullopt;
    return hits;
}

// A stream may deliver less than asked, so this loops until the size is reached. The end of the
// stream counts as failure, and a count above the space offered is refused because it would wrap
// size and push the pointer past the buffer.
bool FrameReader::read_exact(std::uint8_t* into, std::size_t size) {
    while (size > 0) {
        auto got = read_some_(std::span<std::uint8_t>(into, size));
        if (!got || *got == 0 || *got > size) return false;
        into += *got;
        size -= *got;
    }
    return true;
}

// After a none the stream may stand in the middle of a frame, so the caller must not ask for
// another.
std::optional<Frame> FrameReader::next() {
    std::uint8_t head[kFrameHeadSize];
    if (!read_exact(head, sizeof head)) return std::nullopt;
    std::uint32_t kind = 0;
    std::uint32_t length = 0;
    Frame frame;
    std::memcpy(&kind, head, 4);
    std::memcpy(&frame.page, head + 4, 4);
    std::memcpy(&length, head + 8, 4);
    const std::optional<std::size_t> cap = body_cap(kind);
    // Checked before any room is made for the body, and before the number is accepted as a
    // FrameKind.
    if (!cap || length > *cap) return std::nullopt;
    frame.kind = static_cast<FrameKind>(kind);
    // A length of 2.5 MiB is read as pieces of 1, 1 and 0.5 MiB. A length of 0 skips the loop and
    // leaves the body empty.
    while (frame.body.size() < length) {
        const std::size_t at = frame.body.size();
        const std::size_t piece = std::min<std::size_t>(length - at, kReadPiece);
        frame.body.resize(at + piece);
        if (!read_exact(frame.body.data() + at, piece)) return std::nullopt;
    }
    return frame;
}

}  // namespace pdf
