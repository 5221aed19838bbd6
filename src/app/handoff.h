#pragma once
// A tab handed over to a detached window: a second instance of the program, started with the one
// argument "--handoff", reads the record from its standard input before it opens its window.
//
// The stream (an interface between two processes of possibly different builds): integers unsigned
// little-endian, no padding, no end marker; a byte string is a u64 length n then n bytes.
//   0   15  "VIVEDAD-HANDOFF"
//   15  1   format version 1 (the first 16 bytes are compared as one block)
//   16  1   modified (any non-zero value reads as modified)
//   17  1   fit mode (0 none, 1 fit width, 2 fit page)
//   18  8   current page
//   26  4   zoom, IEEE 754 single precision
//   30      path as a byte string of UTF-8 (empty: no path)
//           PDF bytes as a byte string
//           u64 count of undo snapshots, then each as a byte string, oldest first
//           u64 count of redo snapshots, then each as a byte string, in the document's order
//
// The input is a two-way channel: once its window has shown the document, the second instance
// answers with the one byte kHandoffShown through it. Until then the first instance keeps what it
// needs to give the tab back.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <atomic>
#include <memory>

#include "pdf/app_error.h"
#include "pdf/bytes.h"

namespace platform {
class ChildProcess;
}

namespace app {

struct HandoffRecord {
    pdf::Bytes pdf;                  // the document's present state, serialised afresh
    std::vector<pdf::Bytes> undo;    // oldest first
    std::vector<pdf::Bytes> redo;
    std::optional<std::string> path;  // none without a path or when it is not valid UTF-8
    std::uint64_t page = 0;
    float zoom = 1.0f;
    bool modified = false;
    std::uint8_t fit_mode = 1;  // FitMode as a byte
};

// The second instance's answer once its window shows the handed-over document.
inline constexpr std::uint8_t kHandoffShown = 1;

// How far a detached window got, as its waiter thread saw it. Shared between the waiter, which
// sets it, and the first instance's main thread, which reads it. A window that ends without having
// answered failed before it showed the document, whatever its exit code.
class DetachedWindowWatch {
public:
    enum class State { Running, Shown, Closed, FailedToStart };
    State state() const noexcept { return state_.load(); }
    void set(State state) noexcept { state_.store(state); }

private:
    std::atomic<State> state_{State::Running};
};

// Starts a detached window with a record; the watch tells later how that window ended.
using HandoffLauncher = pdf::Result<std::shared_ptr<DetachedWindowWatch>> (*)(const HandoffRecord& record);

// Limits both sides keep, so that the sender never hands over what the reader would refuse (the
// sender closes its tab once the stream is written). A stream from our own sender stays far below
// them; they stop a damaged or foreign stream from making the reader consume without end.
inline constexpr std::uint64_t kHandoffMaxStreamBytes = std::uint64_t{8} << 30;
inline constexpr std::uint64_t kHandoffMaxSnapshots = 1024;  // per list

// --- Writing (handoff_codec.cpp) ---

// Receives one piece of the stream; fails with the system error of the write.
using HandoffSink = std::function<std::expected<void, std::error_code>(std::span<const std::uint8_t>)>;

// The number of bytes the stream of `record` takes.
std::uint64_t handoff_stream_size(const HandoffRecord& record);
// Writes the stream piece by piece, in stream order; stops at the first failed piece.
std::expected<void, std::error_code> write_handoff(const HandoffRecord& record, const HandoffSink& sink);

// --- Reading (handoff_codec.cpp) ---

// Reads up to buffer.size() bytes; 0 at the end of the input.
using HandoffSource = std::function<std::expected<std::size_t, std::error_code>(std::span<std::uint8_t>)>;

// The input of a detached window: the source, and the count of bytes taken from it, which may
// not exceed kHandoffMaxStreamBytes.
class HandoffInput {
public:
    explicit HandoffInput(HandoffSource source) : source_(std::move(source)) {}

    // Fills the buffer, or fails: the cause is the read error, or a message when the input ends
    // first.
    pdf::Status read_exact(std::span<std::uint8_t> buffer);
    // Appends up to `count` bytes, fewer only at the end of the input; grows `out` only as bytes
    // arrive.
    pdf::Status read_up_to(std::uint64_t count, pdf::Bytes& out);
    // Whether `count` more bytes stay within the stream limit.
    bool can_take(std::uint64_t count) const {
        return taken_ <= kHandoffMaxStreamBytes && count <= kHandoffMaxStreamBytes - taken_;
    }

private:
    HandoffSource source_;
    std::uint64_t taken_ = 0;
};

// Reads one record. Errors (their plain display): "transfert vide", "transfert d'une autre
// version du logiciel", "transfert tronqué", "chemin illisible", "transfert trop volumineux".
// A zoom that is not finite becomes 1.0, one outside 0.08 to 8 is clamped into it; a snapshot
// list longer than the document's undo limit keeps its last entries. What follows is not read.
pdf::Result<HandoffRecord> read_handoff(HandoffInput& input);
// One byte string.
pdf::Result<pdf::Bytes> read_handoff_bytes(HandoffInput& input);
// One u64.
pdf::Result<std::uint64_t> read_handoff_u64(HandoffInput& input);
// None for the empty text, else the text as a path.
std::optional<std::filesystem::path> handoff_path(std::string_view text);

// --- Sending (handoff_send.cpp) ---

// Starts this program's own executable as a detached window and writes the record to it; on
// success the new window is running and a waiter thread reaps it when it ends and reports how.
pdf::Result<std::shared_ptr<DetachedWindowWatch>> send_handoff(const HandoffRecord& record);
// The same with the program to start given.
pdf::Result<std::shared_ptr<DetachedWindowWatch>> send_handoff_to(const std::filesystem::path& program,
                                                                  const HandoffRecord& record);
// The waiter thread's body: waits for the child's answer (Shown), then for its end, reaps it and
// records how it ended (Closed, or FailedToStart without an answer) in `watch`, waking the window
// at each step so that the main thread sees it.
void wait_handoff_child(platform::ChildProcess child, DetachedWindowWatch& watch);

}  // namespace app
