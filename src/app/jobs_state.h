#pragma once
// The window's background work besides printing (dialogs/print_state.h): the text recognition
// running on a document, and the tabs handed over to windows of their own until those have shown
// them. The operations are AppState's (app/ocr_commands.cpp, app/detach.cpp); each frame advances
// them one step.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/handoff.h"
#include "pdf/bytes.h"
#include "services/ocr_job.h"

namespace app {

// The document the OCR job reads and writes: its engine document and state when it started.
struct OcrTarget {
    const void* engine = nullptr;
    std::uint64_t generation = 0;
};

// A tab moved to a window of its own, kept until that window has shown it: a second instance that
// fails to start gives its tab back here instead of losing it.
struct HandedOverTab {
    pdf::Bytes pdf;  // the state handed over (the history went with it)
    std::optional<std::filesystem::path> path;
    bool modified = false;
    std::string name;
    std::shared_ptr<DetachedWindowWatch> watch;
};

struct JobsState {
    std::optional<ocr::OcrJob> ocr;
    OcrTarget ocr_target;
    std::vector<HandedOverTab> handed_over;
};

}  // namespace app
