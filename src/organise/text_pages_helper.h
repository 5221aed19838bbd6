#pragma once
// One text-pages helper process seen from the search that asks it: started, given the request and
// the document, its answers read and checked page by page. Whatever goes wrong (the program does
// not start, dies, answers out of order or malformed, cannot read a page) simply ends the answers
// early: the asker reads the pages left over itself, and meets a real reading error there.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>

#include "organise/text_pages_wire.h"
#include "pdf/bytes.h"

namespace platform {
class ChildProcess;
}

namespace pdf {

class TextPagesHelper {
public:
    // Takes one page's answer; false stops the helper (the search no longer needs it).
    using PageAnswered = std::function<bool(std::uint32_t page, PageAnswer answer)>;

    TextPagesHelper() = default;
    TextPagesHelper(const TextPagesHelper&) = delete;
    TextPagesHelper& operator=(const TextPagesHelper&) = delete;

    // Starts `program` in the text-pages mode and hands each page's answer, in the request's order,
    // to `answered`, on the calling thread. Returns how many pages were answered: all of the
    // request's unless the helper failed, was cancelled or was stopped by `answered`. The helper
    // has ended (killed if need be) and been waited for when this returns.
    std::size_t run(const std::filesystem::path& program, const TextPagesRequest& request, const Bytes& document,
                    const PageAnswered& answered);

    // From any thread: kills the helper running now, so that `run` returns at once, and keeps any
    // later `run` from starting one.
    void cancel();

private:
    std::mutex mutex_;
    bool cancelled_ = false;
    platform::ChildProcess* running_ = nullptr;  // the child `run` holds, while it holds one
};

}  // namespace pdf
