#pragma once
// Native dialogs that answer from a script instead of a person, and record what they were asked.
//
//   auto script = std::make_shared<test::DialogScript>();
//   state.desktop.dialogs = std::make_unique<test::ScriptedDialogs>(script);
//   script->files.push_back({dir / "a.pdf"});   // the next file dialog chooses a.pdf
//   state.cmd_open();
//   EXPECT_EQ(script->requests.back().title, "Ouvrir un PDF");
//
// A file dialog with no answer left is cancelled; a confirmation with no answer left is declined.

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/native_dialogs.h"

namespace test {

struct DialogScript {
    std::deque<std::vector<std::filesystem::path>> files;  // answers of the file dialogs, in order
    std::deque<bool> confirmations;                        // answers of the confirmations
    std::optional<platform::Failure> unavailable;          // set: every dialog fails so
    std::vector<platform::FileDialogRequest> requests;     // what the file dialogs were asked
    std::vector<platform::ConfirmRequest> confirm_requests;
};

class ScriptedDialogs final : public platform::NativeDialogs {
public:
    explicit ScriptedDialogs(std::shared_ptr<DialogScript> script) : script_(std::move(script)) {}

    std::expected<std::vector<std::filesystem::path>, platform::Failure> choose(
        const platform::FileDialogRequest& request) override {
        script_->requests.push_back(request);
        if (script_->unavailable) return std::unexpected(*script_->unavailable);
        if (script_->files.empty()) return std::vector<std::filesystem::path>{};
        auto answer = std::move(script_->files.front());
        script_->files.pop_front();
        return answer;
    }

    std::expected<bool, platform::Failure> confirm(const platform::ConfirmRequest& request) override {
        script_->confirm_requests.push_back(request);
        if (script_->unavailable) return std::unexpected(*script_->unavailable);
        if (script_->confirmations.empty()) return false;
        const bool answer = script_->confirmations.front();
        script_->confirmations.pop_front();
        return answer;
    }

private:
    std::shared_ptr<DialogScript> script_;
};

}  // namespace test
