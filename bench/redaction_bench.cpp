// Redacting one zone of one page of the large fixture, beside MuPDF's and qpdf's command-line
// tools reading and writing the same file whole (`mutool clean -gggg -z`, then `qpdf`):
//   MutoolCleanQpdf   mutool garbage-collects and compresses the file, qpdf rewrites its output
//   RedactOneZone     one transaction applying the zone to the open document (undone between
//                     runs, untimed)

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

BENCHMARK(MutoolCleanQpdf)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(RedactOneZone)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
