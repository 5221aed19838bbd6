#include "organise/text_pages_helper.h"

#include <climits>
#include <string>
#include <utility>

#include "platform/child_process.h"

namespace pdf {

namespace {

// The helper's answer to the page it was due to answer, or none when it answered anything else.
std::optional<PageAnswer> checked_answer(const Frame& frame, std::uint32_t due, bool keep) {
    if (frame.page != due) return std::nullopt;
    if (frame.kind == FrameKind::Kept && keep) {
        if (auto kept = decode_kept_page(frame.body)) return PageAnswer(std::move(*kept));
    } else if (frame.kind == FrameKind::Hits) {
        if (auto hits = decode_hits(due, frame.body)) return PageAnswer(std::move(*hits));
    }
    return std::nullopt;
}

}  // namespace

std::size_t TextPagesHelper::run(const std::filesystem::path& program, const TextPagesRequest& request,
                                 const Bytes& document, const PageAnswered& answered) {
    // The engine loads no larger document; the helper would refuse it.
    if (request.pages.empty() || document.size() > INT_MAX) return 0;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_) return 0;
    }
    auto child = platform::ChildProcess::spawn(program, {kTextPagesMode},
                                               {.pipe_input = true, .null_input = false, .answer_through_input = true});
    if (!child) return 0;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_) return 0;  // the child is killed and waited for as it goes
        running_ = &*child;
    }
    // The child is given up (killed, waited for) only once `cancel` can no longer reach it.
    struct Unregister {
        TextPagesHelper& helper;
        ~Unregister() {
            std::lock_guard lock(helper.mutex_);
            helper.running_ = nullptr;
        }
    } unregister{*this};

    if (!child->write_input(encode_request(request)) ||
        !child->write_input(encode_frame_head(FrameKind::Document, 0, document.size())) ||
        !child->write_input(document)) {
        return 0;
    }
    child->close_input();

    FrameReader reader([&child](std::span<std::uint8_t> buffer) { return child->read_answer(buffer); });
    std::size_t count = 0;
    while (count < request.pages.size()) {
        std::optional<Frame> frame = reader.next();
        if (!frame) break;
        std::optional<PageAnswer> answer = checked_answer(*frame, request.pages[count], request.keep);
        if (!answer) break;
        ++count;
        if (!answered(request.pages[count - 1], std::move(*answer))) break;
    }
    return count;
}

void TextPagesHelper::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    if (running_ != nullptr) running_->kill();
}

}  // namespace pdf
