#pragma once
// A real AppState without a window for command tests: no configuration folder, scripted native
// dialogs, and one frame's input and window requests to hand to commands that need them.
// Header only: for the test programs that link the app module.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/frame_cycle.h"
#include "platform/imgui_input.h"
#include "platform/input.h"
#include "platform/window_requests.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace test {

// One whole frame of `state` as the program runs it, in a 1400 × 900 window, with no input.
inline void run_still_frame(app::AppState& state, platform::ImGuiInput& toolkit) {
    platform::FrameInput in;
    in.screen_size = {1400, 900};
    platform::WindowRequests requests;
    app::run_frame(state, in, toolkit, requests);
}

class StateTest : public testing::Test {
public:
    void SetUp() override {
        auto state = app::AppState::load(std::nullopt, [](const char*) { return std::optional<std::string>(); });
        ASSERT_TRUE(state) << state.error().message();
        state_.emplace(std::move(*state));
        script_ = std::make_shared<DialogScript>();
        state_->desktop.dialogs = std::make_unique<ScriptedDialogs>(script_);
    }

    app::AppState& s() { return *state_; }

    // A PDF of `pages` pages of 300 × 300 points written as `name` in the test's folder.
    std::filesystem::path pdf(const std::string& name, int pages = 1, const std::string& title = "") {
        PdfBuilder builder;
        for (int i = 0; i < pages; ++i) builder.page(300, 300);
        if (!title.empty()) builder.info("Title", title);
        return builder.write(dir_ / name);
    }

    // Opens a new file of `pages` pages in a tab (the untouched untitled tab first).
    void open(const std::string& name, int pages = 1, const std::string& title = "") {
        s().open_path(pdf(name, pages, title));
        ASSERT_FALSE(s().dialog) << "opening " << name << " failed";
    }

    // One change of the active document (an undo step; the document becomes modified).
    void modify() { ASSERT_TRUE(rotate_page(s().doc, 0, 90)); }

    // The message of the open Erreur dialog, or "" when none is open.
    std::string error_shown() {
        if (!s().dialog) return "";
        const auto* error = s().dialog->get<app::Dialog::Error>();
        return error ? error->message : "";
    }

    app::Frame frame() { return app::Frame{input_, requests_}; }

    TempDir dir_;
    std::shared_ptr<DialogScript> script_ = std::make_shared<DialogScript>();
    std::optional<app::AppState> state_;
    platform::FrameInput input_;
    platform::WindowRequests requests_;
};

}  // namespace test
