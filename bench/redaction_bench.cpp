// Redacting one zone of one page of the large fixture, beside MuPDF's and qpdf's command-line
// tools reading and writing the same file whole (`mutool clean -gggg -z`, then `qpdf`):
//   MutoolCleanQpdf   mutool garbage-collects and compresses the file, qpdf rewrites its output
//   RedactOneZone     one transaction applying the zone to the open document (undone between
//                     runs, untimed)
// and redaction costing what its page costs, on a real 1,321-page manual (pgfmanual.pdf, Debian's
// texlive-pictures-doc; skipped without it) beside the 3 pages around the zone's page alone:
//   RedactManualPage     one zone over a line of page 182 of the whole manual
//   RedactManualExtract  the same zone on page 2 of `qpdf pgfmanual.pdf --pages pgfmanual.pdf 181-183`

#include <filesystem>

#include "annotations/redaction.h"
#include "annotations/redaction_operations.h"
#include "bench_support.h"

namespace {

constexpr std::uint64_t kRedactedPage = bench::kPages / 2;

void MutoolCleanQpdf(benchmark::State& state) {
    const std::string input = bench::fixture().path.string();
    const std::string cleaned = (bench::fixture().dir / "mutool-propre.pdf").string();
    const std::string rewritten = (bench::fixture().dir / "qpdf-reecrit.pdf").string();
    for (auto _ : state) {
        if (!bench::run_program({"mutool", "clean", "-gggg", "-z", input, cleaned}) ||
            !bench::run_program({"qpdf", cleaned, rewritten})) {
            state.SkipWithError("mutool or qpdf failed");
        }
    }
}

void RedactOneZone(benchmark::State& state) {
    Document doc = bench::open_fixture();
    const std::vector<pdf::PendingRedaction> zones{{kRedactedPage, pdf::Rect{60, 600, 400, 760}}};
    for (auto _ : state) {
        auto applied = annotations::apply_redactions(doc, zones);
        if (!applied || *applied != 1) state.SkipWithError("redaction failed");
        state.PauseTiming();
        if (!doc.undo()) state.SkipWithError("undo failed");
        state.ResumeTiming();
    }
}

const std::filesystem::path kManual = "/usr/share/doc/texlive-doc/generic/pgf/pgfmanual.pdf";
// "When this option is given" at the top of page 182, inside its glyphs' ink.
constexpr pdf::Rect kManualZone{80, 748, 200, 754};

void redact_repeatedly(benchmark::State& state, const std::filesystem::path& path, std::uint64_t page) {
    if (!std::filesystem::exists(kManual)) {
        state.SkipWithError("pgfmanual.pdf missing: apt-get install texlive-pictures-doc");
        return;
    }
    auto doc = Document::open(path);
    if (!doc) {
        state.SkipWithError("the manual does not open");
        return;
    }
    doc->settle_normalisation(true);
    const std::vector<pdf::PendingRedaction> zones{{page, kManualZone}};
    for (auto _ : state) {
        auto applied = annotations::apply_redactions(*doc, zones);
        if (!applied || *applied != 1) state.SkipWithError("redaction failed");
        state.PauseTiming();
        if (!doc->undo()) state.SkipWithError("undo failed");
        state.ResumeTiming();
    }
}

void RedactManualPage(benchmark::State& state) { redact_repeatedly(state, kManual, 181); }

void RedactManualExtract(benchmark::State& state) {
    static const test::TempDir folder;
    const std::filesystem::path extract = folder.path() / "pgfmanual-181-183.pdf";
    if (std::filesystem::exists(kManual) && !std::filesystem::exists(extract) &&
        !bench::run_program({"qpdf", kManual.string(), "--pages", kManual.string(), "181-183", "--", extract.string()})) {
        state.SkipWithError("qpdf could not extract the pages");
        return;
    }
    redact_repeatedly(state, extract, 1);
}

BENCHMARK(RedactManualPage)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(RedactManualExtract)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(MutoolCleanQpdf)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(RedactOneZone)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
