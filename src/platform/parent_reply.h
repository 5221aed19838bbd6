#pragma once
// The way back to the process that started this one, when it gave this process its standard input
// as a two-way channel (`SpawnOptions::answer_through_input`): one answer of a single byte, after
// which the channel closes. Move-only; dropping it unanswered closes it, which the parent reads as
// the end of the channel without an answer.

#include <cstdint>

namespace platform {

class ParentReply {
public:
    // Takes standard input when it is such a channel, leaving /dev/null in its place, so that the
    // processes this one starts later never hold it. Empty otherwise (a pipe, a file, a terminal),
    // and `send` then does nothing.
    static ParentReply take_standard_input();

    ParentReply() = default;
    ParentReply(ParentReply&& other) noexcept;
    ParentReply& operator=(ParentReply&& other) noexcept;
    ParentReply(const ParentReply&) = delete;
    ParentReply& operator=(const ParentReply&) = delete;
    ~ParentReply();

    bool can_send() const { return fd_ >= 0; }
    // Sends the byte and closes the channel; false when nothing could be sent. Never blocks for
    // long and never raises SIGPIPE.
    bool send(std::uint8_t byte);

private:
    explicit ParentReply(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace platform
