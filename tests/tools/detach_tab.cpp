// Test tool: moves a tab into a window of its own through the application's own detach step, with
// the real program as the second instance. No window of its own: it builds an application state
// with two tabs, renames and saves the second document (one undo step, no unsaved change),
// detaches it, and reports what the first instance is left with. It then reads the stream it sent
// back into a fresh state and undoes once there, which shows the history went along.
//
//   detach_tab <pdf-zoxa> <first.pdf> <second.pdf> <new title>
// Prints "tabs=<n>", "status=<status line>", then, once the new window has said it shows the
// document (at most 60 s), "kept=<tabs still held for giving back>" and "tabs_after=<n>", then
// "undone=<title after one undo>"; exit 1 on failure.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/app_state.h"
#include "organise/document_info.h"

namespace {

// The launcher is a plain function: what it needs is kept here.
std::filesystem::path program;
std::optional<app::HandoffRecord> sent;

pdf::Result<std::shared_ptr<app::DetachedWindowWatch>> launch(const app::HandoffRecord& record) {
    sent = record;
    return app::send_handoff_to(program, record);
}

int fail(const std::string& what) {
    std::fprintf(stderr, "detach_tab: %s\n", what.c_str());
    return 1;
}

// The record as the second instance reads it from its input.
pdf::Result<app::HandoffRecord> through_the_stream(const app::HandoffRecord& record) {
    pdf::Bytes stream;
    auto written = app::write_handoff(record, [&](std::span<const std::uint8_t> piece)
                                                  -> std::expected<void, std::error_code> {
        stream.insert(stream.end(), piece.begin(), piece.end());
        return {};
    });
    if (!written) return std::unexpected(pdf::AppError::from_file_system(written.error()));
    std::size_t position = 0;
    app::HandoffInput input([&](std::span<std::uint8_t> buffer) -> std::expected<std::size_t, std::error_code> {
        const std::size_t n = std::min(buffer.size(), stream.size() - position);
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(position), n, buffer.begin());
        position += n;
        return n;
    });
    return app::read_handoff(input);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: detach_tab <pdf-zoxa> <first.pdf> <second.pdf> <new title>\n");
        return 2;
    }
    program = argv[1];
    auto state = app::AppState::load(std::nullopt);
    if (!state) return fail(state.error().full_message());
    state->tabs.launcher = launch;
    state->open_path(argv[2]);
    state->open_path(argv[3]);
    if (state->tabs.slots.size() != 2) return fail("the two files did not open in two tabs");

    pdf::DocumentInfo info = state->doc.info();
    info.title = argv[4];
    if (auto renamed = organise::set_info(state->doc, info); !renamed) return fail(renamed.error().full_message());
    state->cmd_save();
    if (state->doc.modified()) return fail("the renamed document was not saved");

    state->detach_tab(1);
    if (state->dialog) {
        const auto* error = state->dialog->get<app::Dialog::Error>();
        return fail(error ? error->message : "a dialog opened");
    }
    std::printf("tabs=%zu\nstatus=%s\n", state->tabs.slots.size(), state->texts.status.c_str());
    // What this window kept to give the tab back goes once the new window says it shows it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!state->jobs.handed_over.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state->check_detached_windows();
    }
    std::printf("kept=%zu\ntabs_after=%zu\n", state->jobs.handed_over.size(), state->tabs.slots.size());

    if (!sent) return fail("the launcher was not called");
    auto received = through_the_stream(*sent);
    if (!received) return fail(received.error().full_message());
    auto receiver = app::AppState::load(std::nullopt);
    if (!receiver) return fail(receiver.error().full_message());
    if (auto installed = receiver->install_handoff(std::move(*received)); !installed) {
        return fail(installed.error().full_message());
    }
    receiver->cmd_undo();
    std::printf("undone=%s%s\n", receiver->doc.display_name().c_str(), receiver->doc.modified() ? " *" : "");
    return 0;
}
