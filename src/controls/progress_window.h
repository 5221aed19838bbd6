#pragma once
// The window shown while a text recognition runs: which page is being read, how many are done,
// the words found so far, a progress bar and a cancel button. The job itself lives with the
// document services; the window only reads the few facts below, taken from the job each frame.

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// What the progress window of a document rewrite shows: its title, what it does, for how long.
struct JobProgress {
    std::string title;    // "Caviardage en cours"
    std::string text;     // "1 zone(s) sur 1 page(s)"
    double seconds = 0;   // since it started
};

// What the progress window reads of a running recognition job.
struct OcrProgress {
    std::optional<std::uint64_t> page_in_progress;  // 0-based page being recognised, if any
    std::optional<std::uint64_t> next_waiting;      // 0-based page at the front of the queue, if any
    std::uint64_t words = 0;                        // words recognised in the pages done so far
};

// "Page {a} — {done}/{total} traitée(s), {words} mot(s)", where a is the 1-based page being read,
// else the next waiting page, else `done`.
std::string ocr_progress_text(const OcrProgress& job, std::uint64_t done, std::uint64_t total);

// done ÷ max(total, 1), at most 1.
float ocr_progress_fraction(std::uint64_t done, std::uint64_t total);

// The body of the progress window in the current toolkit window: the text, a 280-point progress
// bar and "Annuler", whose click sets `cancel`.
void progress_window(const OcrProgress& job, std::uint64_t done, std::uint64_t total, bool& cancel);

// The whole window "Reconnaissance de texte en cours", centred on the screen, with the body above.
// Returns true when "Annuler" was clicked in this frame; the caller then cancels and drops the job
// and writes "OCR annulé." in the status line.
bool ocr_progress_window(const OcrProgress& job, std::uint64_t done, std::uint64_t total);

// The window of a document rewrite, centred on the screen and modal (the document must not change
// under the work): the text, the time elapsed ("{} s"), a 280-point bar that moves while it runs
// (the work cannot say how far it is) and "Annuler". Returns true when "Annuler" was clicked (the
// window is then closed).
bool job_progress_window(const JobProgress& job);

// Closes the progress window, if open, once its job has ended (also when it ended outside a frame):
// the toolkit keeps a modal window open until it is closed from inside it.
void close_job_progress_window();

}  // namespace app
