// Deleting one page and moving one page of the large document, beside qpdf's command-line tool
// doing the same to the same file (`qpdf --pages`), which must read and write the whole file:
//   QpdfDeletePage  qpdf writes the file without page 750
//   DeletePage      one transaction deleting a page of the open document
//   QpdfMovePage    qpdf writes the file with page 100 moved after page 1000
//   MovePage        one transaction moving page 100 to index 999 of the open document
// The document's runs are steady state: after the first change the start snapshot is no longer
// cached, so every timed change serialises the whole file for its undo step, as the second and
// later changes a user makes do.
// And the size of an extract of a real document whose pages share their fonts, Debian's LuaTeX
// manual (texlive-base), beside qpdf's extract of the same pages:
//   QpdfExtractManual  qpdf --empty --pages luatex.pdf 1-285
//   ExtractManual      Document::extract_pages of the same 285 pages
// Each reports the size of the file it wrote as the counter "bytes".

#include <filesystem>

#include <fmt/format.h>

#include "bench_support.h"
#include "organise/documents_building.h"
#include "organise/page_operations.h"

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
    if (!organise::delete_page(doc, 749)) state.SkipWithError("delete failed");  // untimed: warms the history
    for (auto _ : state) {
        if (!organise::delete_page(doc, 749)) state.SkipWithError("delete failed");
    }
}

void MovePage(benchmark::State& state) {
    Document doc = open_fixture();
    if (!organise::move_page(doc, 99, 999)) state.SkipWithError("move failed");
    for (auto _ : state) {
        if (!organise::move_page(doc, 99, 999)) state.SkipWithError("move failed");
    }
}

constexpr const char* kManual = "/usr/share/doc/texlive-doc/luatex/base/luatex.pdf";
constexpr std::size_t kManualPages = 285;

void QpdfExtractManual(benchmark::State& state) {
    if (!std::filesystem::exists(kManual)) return state.SkipWithError("luatex.pdf missing: install texlive-base");
    const std::filesystem::path output = bench::fixture().dir / "qpdf-extrait.pdf";
    for (auto _ : state) {
        if (!bench::run_program({"qpdf", "--empty", "--pages", kManual, fmt::format("1-{}", kManualPages), "--",
                                 output.string()})) {
            state.SkipWithError("qpdf failed");
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(output));
}

void ExtractManual(benchmark::State& state) {
    auto doc = Document::open(kManual);
    if (!doc) return state.SkipWithError("luatex.pdf missing: install texlive-base");
    std::vector<std::size_t> pages(kManualPages);
    for (std::size_t i = 0; i < pages.size(); ++i) pages[i] = i;
    std::size_t size = 0;
    for (auto _ : state) {
        auto extract = organise::extract_pages(*doc, pages);
        if (!extract) return state.SkipWithError("extraction failed");
        size = extract->size();
    }
    state.counters["bytes"] = static_cast<double>(size);
}

// Real time: qpdf works in a child process, whose time the benchmark's own CPU clock misses.
BENCHMARK(QpdfDeletePage)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(DeletePage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(QpdfMovePage)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(MovePage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(QpdfExtractManual)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(ExtractManual)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace
