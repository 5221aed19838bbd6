// Starting a detached window: a second instance of this program with the record on its standard
// input, and the thread that reaps it when it ends.
#include "app/handoff.h"

#include <memory>
#include <system_error>
#include <thread>

#include "platform/child_process.h"
#include "platform/paths.h"
#include "platform/window.h"

namespace app {

namespace {

// Exec'ing the running image itself: the second window is this very build, even when the file on
// disk was replaced since start-up, so the stream's version always matches.
constexpr const char* kOwnImage = "/proc/self/exe";

pdf::AppError system_context(const char* phrase, std::error_code code) {
    return pdf::AppError::context(phrase, pdf::AppError::from_file_system(code));
}

}  // namespace

pdf::Result<std::shared_ptr<DetachedWindowWatch>> send_handoff(const HandoffRecord& record) {
    if (auto found = platform::executable_path(); !found) {
        return std::unexpected(system_context("exécutable introuvable", found.error()));
    }
    return send_handoff_to(kOwnImage, record);
}

pdf::Result<std::shared_ptr<DetachedWindowWatch>> send_handoff_to(const std::filesystem::path& program,
                                                                  const HandoffRecord& record) {
    // What the reader would refuse is never sent: the tab is closed once the stream is written.
    if (handoff_stream_size(record) > kHandoffMaxStreamBytes || record.undo.size() > kHandoffMaxSnapshots ||
        record.redo.size() > kHandoffMaxSnapshots) {
        return std::unexpected(pdf::AppError::message("transfert trop volumineux"));
    }

    auto child = platform::ChildProcess::spawn(program, {"--handoff"},
                                               {.pipe_input = true, .answer_through_input = true});
    if (!child) return std::unexpected(system_context("lancement de la nouvelle fenêtre", child.error()));
    if (!child->has_input()) return std::unexpected(pdf::AppError::message("entrée de la nouvelle fenêtre"));

    auto sent = write_handoff(record, [&](std::span<const std::uint8_t> piece) { return child->write_input(piece); });
    if (!sent) {
        // No half-fed window may stay behind.
        child->close_input();
        child->kill();
        (void)child->wait();
        return std::unexpected(system_context("envoi du document à la nouvelle fenêtre", sent.error()));
    }
    child->close_input();

    auto watch = std::make_shared<DetachedWindowWatch>();
    // Shared so that a thread that cannot start leaves the child here instead of killing it.
    auto waited = std::make_shared<platform::ChildProcess>(std::move(*child));
    try {
        std::thread([waited, watch]() { wait_handoff_child(std::move(*waited), *watch); }).detach();
    } catch (const std::system_error&) {
        // The new window already holds the document: it must keep running. Without a waiter it
        // stays unreaped until this process ends, which is harmless; its end is never reported.
        waited->forget();
    }
    return watch;
}

void wait_handoff_child(platform::ChildProcess child, DetachedWindowWatch& watch) {
    // Blocks until the answer, or until the child's end of the channel closes: the child ended, or
    // gave up before its window showed the document.
    std::uint8_t answer = 0;
    auto got = child.read_answer(std::span(&answer, 1));
    const bool shown = got && *got == 1 && answer == kHandoffShown;
    if (shown) {
        watch.set(DetachedWindowWatch::State::Shown);
        platform::Window::wake();
    }
    (void)child.wait();
    watch.set(shown ? DetachedWindowWatch::State::Closed : DetachedWindowWatch::State::FailedToStart);
    platform::Window::wake();
}

}  // namespace app
