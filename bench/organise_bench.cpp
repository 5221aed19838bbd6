// Deleting one page and moving one page of the large document, beside qpdf's command-line tool
// doing the same to the same file (`qpdf --pages`), which must read and write the whole file:
//   QpdfDeletePage  qpdf writes the file without page 750
//   DeletePage      one transaction deleting a page of the open document
//   QpdfMovePage    qpdf writes the file with page 100 moved after page 1000
//   MovePage        one transaction moving page 100 to index 999 of the open document
// The document's runs are steady state: after the first change the start snapshot is no longer
// cached, so every timed change serialises the whole file for its undo step, as the second and
// later changes a user makes do.

#include "bench_support.h"

namespace {

using bench::fixture;
using bench::open_fixture;

void run_qpdf(benchmark::State& state, const std::string& pages) {
    const std::string input = bench::fixture().path.string();
    const std::string output = (bench::fixture().dir / "qpdf-sortie.pdf").string();
    for (auto _ : state) {
        if (!bench::run_program({"qpdf", input, "--pages", ".", pages, "--", output})) state.SkipWithError("qpdf failed");
    }
}

void QpdfDeletePage(benchmark::State& state) { run_qpdf(state, "1-749,751-z"); }

void QpdfMovePage(benchmark::State& state) { run_qpdf(state, "1-99,101-1000,100,1001-z"); }

void DeletePage(benchmark::State& state) {
    Document doc = open_fixture();
    if (!doc.delete_page(749)) state.SkipWithError("delete failed");  // untimed: warms the history
    for (auto _ : state) {
        if (!doc.delete_page(749)) state.SkipWithError("delete failed");
    }
}

void MovePage(benchmark::State& state) {
    Document doc = open_fixture();
    if (!doc.move_page(99, 999)) state.SkipWithError("move failed");
    for (auto _ : state) {
        if (!doc.move_page(99, 999)) state.SkipWithError("move failed");
    }
}

// Real time: qpdf works in a child process, whose time the benchmark's own CPU clock misses.
BENCHMARK(QpdfDeletePage)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(DeletePage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(QpdfMovePage)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(MovePage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
