// A whole session on a big real document, beside qpdf doing the same rotation and rewrite:
//   zoxa_big_file_session [FILE] [ROUNDS]
// opens FILE (by default the PGF manual of TeX Live's documentation, 1,321 pages), draws page 1,
// turns it (right after opening: the turn does not wait for the normalisation), lists the
// annotations of the first page that has some (their styles read after the turn), waits for the
// rest of the normalisation (which a save would wait for), saves the document, and prints each
// step's time and the session's peak resident memory;
// then times `qpdf --rotate=+90:1 --object-streams=generate` on the same file. Each session and
// each qpdf run is a process of its own, so that its peak memory is its own. Without
// the file it says where to find it and stops (it is not part of the project's dependencies: the
// package that holds it weighs 233 MB).
//   zoxa_big_file_session --session FILE OUT   one session, its figures on one line

#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "annotations/annotation_types.h"
#include "annotations/listing.h"
#include "organise/page_operations.h"
#include "pdf/document.h"
#include "pdf/engine.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kManual = "/usr/share/doc/texlive-doc/generic/pgf/pgfmanual.pdf";
constexpr double kSaveTarget = 1.2;     // the save against qpdf's rotation and rewrite
constexpr double kTurnTargetSeconds = 0.1;  // turning page 1 right after opening
constexpr double kPeakTargetMb = 600;   // the whole session

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double peak_mb(const rusage& usage) { return static_cast<double>(usage.ru_maxrss) / 1024.0; }

// One session in this process: "open render rotate annotations normalise save peak_mb" on one line.
int run_session(const fs::path& file, const fs::path& out) {
    if (!pdf::obtain_engine()) return 1;
    auto start = Clock::now();
    auto doc = Document::open(file);
    if (!doc) {
        std::fprintf(stderr, "%s\n", doc.error().full_message().c_str());
        return 1;
    }
    const double open = seconds_since(start);
    start = Clock::now();
    if (!doc->render_page(0, 1200)) return 1;
    const double render = seconds_since(start);
    start = Clock::now();
    if (!organise::rotate_page(*doc, 0, 90)) return 1;
    const double rotate = seconds_since(start);
    start = Clock::now();
    for (std::size_t page = 0; page < doc->page_count(); ++page) {
        auto listed = annotations::annotations(*doc, page);
        if (!listed) return 1;
        if (!listed->empty()) break;
    }
    const double annotations = seconds_since(start);
    start = Clock::now();
    doc->settle_normalisation(true);
    const double normalise = seconds_since(start);
    start = Clock::now();
    if (auto saved = doc->save_to(out); !saved) {
        std::fprintf(stderr, "%s\n", saved.error().full_message().c_str());
        return 1;
    }
    const double save = seconds_since(start);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %.3f %.3f %.3f %.3f %.3f %.1f\n", open, render, rotate, annotations, normalise, save,
                peak_mb(usage));
    return 0;
}

struct ChildRun {
    bool ok = false;
    double seconds = 0;
    double peak_mb = 0;
    std::string output;
};

// Runs a program, its standard output captured, and reads its time and its own peak memory.
ChildRun run_child(const std::vector<std::string>& argv) {
    ChildRun run;
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const auto start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);
    if (spawned != 0) {
        close(pipe_ends[0]);
        return run;
    }
    char buffer[256];
    for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, got);
    close(pipe_ends[0]);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return run;
    run.seconds = seconds_since(start);
    run.peak_mb = peak_mb(usage);
    // qpdf exits with 3 when it mended a warning and still wrote the file.
    run.ok = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3);
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--session") return run_session(argv[2], argv[3]);

    const fs::path file = argc > 1 ? fs::path(argv[1]) : fs::path(kManual);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    if (!fs::exists(file)) {
        std::printf("%s is not here: it comes with the Debian package texlive-pictures-doc (233 MB, not among\n"
                    "the project's dependencies). Install it, or extract that one file with\n"
                    "  apt-get download texlive-pictures-doc && dpkg-deb --fsys-tarfile texlive-pictures-doc_*.deb |\n"
                    "    tar -x --wildcards '*pgfmanual.pdf'\n"
                    "and pass its path. Nothing measured.\n",
                    file.c_str());
        return 0;
    }
    const fs::path out = fs::temp_directory_path() / "zoxa-big-file-session.pdf";
    const fs::path qpdf_out = fs::temp_directory_path() / "zoxa-big-file-qpdf.pdf";
    std::vector<double> opens, rotates, saves, peaks, qpdf_times, qpdf_peaks;
    for (int round = 0; round < rounds; ++round) {
        // Interleaved, so that a busy machine weighs on both alike.
        const ChildRun session = run_child({argv[0], "--session", file.string(), out.string()});
        double open = 0, render = 0, rotate = 0, annotations = 0, normalise = 0, save = 0, peak = 0;
        if (!session.ok || std::sscanf(session.output.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &open, &render, &rotate,
                                       &annotations, &normalise, &save, &peak) != 7) {
            std::fprintf(stderr, "the session failed\n");
            return 1;
        }
        const ChildRun qpdf = run_child({"qpdf", "--rotate=+90:1", "--object-streams=generate", file.string(),
                                         qpdf_out.string()});
        if (!qpdf.ok) {
            std::fprintf(stderr, "qpdf failed\n");
            return 1;
        }
        std::printf("round %d: open %.2f s, page 1 %.2f s, turn %.3f s, annotations %.2f s, rest of the normalisation "
                    "%.2f s, save %.2f s, peak %.0f MB | qpdf %.2f s, peak %.0f MB\n",
                    round + 1, open, render, rotate, annotations, normalise, save, session.peak_mb, qpdf.seconds,
                    qpdf.peak_mb);
        opens.push_back(open);
        rotates.push_back(rotate);
        saves.push_back(save);
        peaks.push_back(session.peak_mb);
        qpdf_times.push_back(qpdf.seconds);
        qpdf_peaks.push_back(qpdf.peak_mb);
    }
    fs::remove(out);
    fs::remove(qpdf_out);
    const double save_ratio = median(saves) / median(qpdf_times);
    const double peak = *std::max_element(peaks.begin(), peaks.end());
    std::printf("\n%s (medians of %d rounds)\n", file.filename().c_str(), rounds);
    std::printf("save / qpdf --rotate --object-streams=generate  %.2f s / %.2f s = %.2fx (target <= %.1fx) %s\n",
                median(saves), median(qpdf_times), save_ratio, kSaveTarget, save_ratio <= kSaveTarget ? "ok" : "MISSED");
    const double turn = *std::max_element(rotates.begin(), rotates.end());
    std::printf("page turn right after opening, slowest round     %.3f s (target <= %.1f s) %s\n", turn,
                kTurnTargetSeconds, turn <= kTurnTargetSeconds ? "ok" : "MISSED");
    std::printf("peak resident memory of the session             %.0f MB (target <= %.0f MB; qpdf alone %.0f MB) %s\n",
                peak, kPeakTargetMb, median(qpdf_peaks), peak <= kPeakTargetMb ? "ok" : "MISSED");
    return 0;
}
