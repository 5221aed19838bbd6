/*
 * Serves one search request over two descriptors and ends: a request frame and a document frame
 * come in, one frame per page goes out. Both input frames are checked before the engine is
 * obtained, so a malformed request costs no engine start. Each page then passes through
 * answer_page, which opens it and picks the form of its answer.
 */
#include "organise/text_pages_serve.h"

#include <utility>

#include "organise/text_page.h"
#include "organise/text_pages_wire.h"
#include "pdf/engine.h"
#include "pdf/engine_document.h"
#include "platform/child_process.h"

namespace pdf {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;

// The answer to one page: its frame, or none when the engine cannot read it.
std::optional<Bytes> answer_page(const EngineDocument& document, std::uint32_t index, const TextPagesRequest& request) {
    auto open = load_text_page(document, index);
    if (!open) return std::nullopt;
    // A page that read_kept_page declines is still open and goes on to the engine's search, so an
    // asker that set keep must accept Hits as well.
    if (request.keep) {
        if (std::optional<KeptPage> kept = read_kept_page(open->text.get())) return encode_kept_page(index, *kept);
    }
    std::vector<SearchHit> hits;
    if (!search_text_page(open->text.get(), index, request.needle, request.match_case, request.whole_word, hits)) {
        return std::nullopt;
    }
    return encode_hits(index, hits);
}

}  // namespace

int serve_text_pages(int input, int output) {
    FrameReader reader([input](std::span<std::uint8_t> buffer) { return platform::read_some(input, buffer); });
    std::optional<Frame> asked = reader.next();
    if (!asked || asked->kind != FrameKind::Request) return kFailed;
    std::optional<TextPagesRequest> request = decode_request(asked->body);
    std::optional<Frame> file = reader.next();
    if (!request || !file || file->kind != FrameKind::Document) return kFailed;
    if (!obtain_engine()) return kFailed;
    auto document = EngineDocument::load(share(std::move(file->body)));
    if (!document) return kFailed;

    for (const std::uint32_t index : request->pages) {
        std::optional<Bytes> answer = answer_page(*document, index, *request);
        const Bytes frame = answer ? std::move(*answer) : encode_frame(FrameKind::Failed, index, {});
        if (!platform::write_all(output, frame)) return kFailed;
        // Tested only after the write, so that the asker receives the Failed frame before the
        // process ends.
        if (!answer) return kFailed;
    }
    return kDone;
}

}  // namespace pdf
