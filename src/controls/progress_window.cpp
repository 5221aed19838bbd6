/*
 * Draws two progress windows, one for a text recognition and one for a document rewrite, and
 * reports a click on "Annuler" as a return value, leaving the cancelling to the caller. The
 * recognition window is an ordinary window whose text and bar come from page counts. The rewrite
 * window is a modal popup that opens itself on its first call and has to be drawn again each
 * frame. Since the toolkit keeps that popup on its own open list, close_job_progress_window() must
 * be called when the job ends without a click.
 */
#include "controls/progress_window.h"

#include <algorithm>

#include <fmt/format.h>
#include <imgui.h>

namespace app {

namespace {

constexpr float kBarWidth = 280.0f;
constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                                    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;

// Every job's window under one identity, whatever its title: closing it needs no title.
constexpr const char* kJobWindowId = "###progression";

// The pivot (0.5, 0.5) puts the window's middle, not its corner, on the screen's centre. The
// position applies to the next window begun, so call this just before Begin.
void centre_next_window() {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(screen.x * 0.5f, screen.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
}

}  // namespace

// The page is converted from 0-based to 1-based: with page_in_progress 4, done 4 and total 10 the
// text starts "Page 5 — 4/10".
std::string ocr_progress_text(const OcrProgress& job, std::uint64_t done, std::uint64_t total) {
    std::uint64_t shown = done;
    if (job.page_in_progress) {
        shown = *job.page_in_progress + 1;
    } else if (job.next_waiting) {
        shown = *job.next_waiting + 1;
    }
    return fmt::format("Page {} — {}/{} traitée(s), {} mot(s)", shown, done, total, job.words);
}

float ocr_progress_fraction(std::uint64_t done, std::uint64_t total) {
    // Dividing by at least 1 keeps a total of 0 from giving NaN: 0 of 0 is 0, and 3 of 0 is cut to
    // 1 below.
    const double fraction = static_cast<double>(done) / static_cast<double>(std::max<std::uint64_t>(total, 1));
    return static_cast<float>(std::min(fraction, 1.0));
}

void progress_window(const OcrProgress& job, std::uint64_t done, std::uint64_t total, bool& cancel) {
    const std::string text = ocr_progress_text(job, done, total);
    ImGui::TextUnformatted(text.c_str());
    ImGui::ProgressBar(ocr_progress_fraction(done, total), ImVec2(kBarWidth, 0));
    if (ImGui::Button("Annuler")) cancel = true;
}

bool ocr_progress_window(const OcrProgress& job, std::uint64_t done, std::uint64_t total) {
    centre_next_window();
    bool cancel = false;
    if (ImGui::Begin("Reconnaissance de texte en cours", nullptr, kFlags)) progress_window(job, done, total, cancel);
    // End() is owed even when Begin() returned false, unlike EndPopup() below, which is called
    // only after a successful begin.
    ImGui::End();
    return cancel;
}

bool job_progress_window(const JobProgress& job) {
    if (!ImGui::IsPopupOpen(kJobWindowId)) ImGui::OpenPopup(kJobWindowId);
    centre_next_window();
    bool cancel = false;
    // The toolkit hashes only from "###" on, so the title can change without the popup becoming
    // another one.
    const std::string title = job.title + kJobWindowId;
    if (ImGui::BeginPopupModal(title.c_str(), nullptr, kFlags)) {
        ImGui::TextUnformatted(job.text.c_str());
        const std::string elapsed = fmt::format("{:.0f} s", job.seconds);
        ImGui::TextUnformatted(elapsed.c_str());
        // A band sweeping across the bar: the work has no count of its own to show.
        const float sweep = static_cast<float>(job.seconds - static_cast<double>(static_cast<long long>(job.seconds)));
        // The fraction is the part of the seconds after the point, so 12.25 s fills a quarter and
        // the bar restarts each second. The empty overlay text replaces the percentage the toolkit
        // would otherwise write.
        ImGui::ProgressBar(sweep, ImVec2(kBarWidth, 0), "");
        if (ImGui::Button("Annuler")) {
            cancel = true;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    return cancel;
}

void close_job_progress_window() {
    if (!ImGui::IsPopupOpen(kJobWindowId)) return;
    // CloseCurrentPopup() acts on the popup being drawn, so it is begun once more just to close
    // it. Call this at the same ID stack level as job_progress_window(), or the identity will not
    // match.
    if (ImGui::BeginPopupModal(kJobWindowId, nullptr, kFlags)) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
}

}  // namespace app
