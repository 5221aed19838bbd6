// Searching a word that occurs on every page of a 1000-page text document, beside the same count
// made by poppler's pdftotext piped into grep in a child shell:
//   SearchEveryPage   Document::find_text on the open document (1000 hits)
//   OpenAndSearch     Document::open, then the same search
//   SearchJobFirst    the window's search: a worker over its own engine document and two helper
//                     processes (this program again), keeping the text
//   SearchJobHere     the same with no helper: every page read by the worker
//   SearchJobKept     a second word searched in the text the first search kept (no engine work)
//   PdftotextGrep     `pdftotext FILE - | grep -c WORD` (1000 matching lines)
//   EngineTextPages   PDFium alone opening every page and reading its text, no search: the
//                     least any in-process search with the engine pays (reference of
//                     SearchEveryPage beside pdftotext's)
// Both read the same file; the ratios to the last, medians of the repetitions, are printed after
// the runs. On a shared machine run them interleaved, on as many processors as the search uses
// (the worker and two helpers): taskset -c 2-4 scripts/bench.sh --benchmark_filter='Search|Pdftotext'
// --benchmark_enable_random_interleaving=true

#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "organise/search_job.h"
#include "organise/text_page.h"
#include "organise/text_reading.h"
#include "pdf/document.h"
#include "pdf/file_io.h"
#include "search_fixture.h"
#include "support/temp_dir.h"

namespace {

constexpr int kPages = bench::kSearchPages;
constexpr const char* kWord = bench::kSearchWord;

struct SearchFixture {
    test::TempDir dir;
    std::filesystem::path path;

    SearchFixture() {
        path = dir / "recherche.pdf";
        const pdf::Bytes bytes = bench::search_document();
        if (!pdf::write_file_synced(path, bytes, std::nullopt)) std::abort();
        std::fprintf(stderr, "search fixture: %d pages, %.1f MB\n", kPages, bytes.size() / 1048576.0);
    }
};

SearchFixture& search_fixture() {
    static SearchFixture* f = new SearchFixture();  // built once per run, kept for both benchmarks
    return *f;
}

void SearchEveryPage(benchmark::State& state) {
    auto doc = Document::open(search_fixture().path);
    if (!doc) std::abort();
    for (auto _ : state) {
        auto hits = organise::find_text(*doc, kWord, false, false);
        if (!hits || hits->size() != kPages) state.SkipWithError("wrong number of hits");
        benchmark::DoNotOptimize(hits);
    }
}

// The same search on a document opened for it, for a comparison that counts the opening too.
void OpenAndSearch(benchmark::State& state) {
    for (auto _ : state) {
        auto doc = Document::open(search_fixture().path);
        if (!doc) std::abort();
        auto hits = organise::find_text(*doc, kWord, false, false);
        if (!hits || hits->size() != kPages) state.SkipWithError("wrong number of hits");
        benchmark::DoNotOptimize(hits);
    }
}

// Runs one search on the worker to its end; aborts the run unless every page gave its hit.
void run_job(benchmark::State& state, const pdf::SharedBytes& bytes, const char* word,
             std::shared_ptr<pdf::KeptText> kept, bool helpers = true) {
    std::optional<std::filesystem::path> helper;
    if (helpers) helper = "/proc/self/exe";  // bench_main answers the helpers' mode
    pdf::SearchJob job({bytes, kPages, word, false, false, {}, helper}, std::move(kept));
    job.wait_for_end(std::chrono::minutes(5));
    const pdf::SearchJob::News news = job.take();
    if (!news.finished || news.error || news.hits.size() != kPages) state.SkipWithError("wrong number of hits");
}

pdf::SharedBytes fixture_bytes() {
    auto bytes = pdf::read_whole_file(search_fixture().path);
    if (!bytes) std::abort();
    return pdf::share(std::move(*bytes));
}

void SearchJobFirst(benchmark::State& state) {
    const pdf::SharedBytes bytes = fixture_bytes();
    std::size_t kept_bytes = 0;
    for (auto _ : state) {
        auto kept = std::make_shared<pdf::KeptText>(kPages);
        run_job(state, bytes, kWord, kept);
        kept_bytes = kept->memory();
    }
    state.counters["kept_MB"] = double(kept_bytes) / 1048576.0;
}

void SearchJobHere(benchmark::State& state) {
    const pdf::SharedBytes bytes = fixture_bytes();
    for (auto _ : state) run_job(state, bytes, kWord, std::make_shared<pdf::KeptText>(kPages), false);
}

void SearchJobKept(benchmark::State& state) {
    const pdf::SharedBytes bytes = fixture_bytes();
    auto kept = std::make_shared<pdf::KeptText>(kPages);
    run_job(state, bytes, kWord, kept);
    for (auto _ : state) run_job(state, bytes, bench::kSecondWord, kept);
}

void EngineTextPages(benchmark::State& state) {
    auto doc = Document::open(search_fixture().path);
    if (!doc) std::abort();
    for (auto _ : state) {
        for (std::size_t index = 0; index < doc->page_count(); ++index) {
            auto loaded = pdf::load_text_page(*doc, index);
            if (!loaded) state.SkipWithError("cannot read a page");
            benchmark::DoNotOptimize(loaded);
        }
    }
}

void PdftotextGrep(benchmark::State& state) {
    // The path is the fixture's own temporary file: no outside text reaches the shell.
    const std::string command = fmt::format("pdftotext '{}' - | grep -c {}", search_fixture().path.string(), kWord);
    for (auto _ : state) {
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            state.SkipWithError("cannot start pdftotext");
            break;
        }
        char answer[32] = {};
        const bool read = std::fgets(answer, sizeof answer, pipe) != nullptr;
        ::pclose(pipe);
        if (!read || std::atoi(answer) != kPages) state.SkipWithError("wrong number of lines");
    }
}

BENCHMARK(SearchEveryPage)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(7)->UseRealTime();
BENCHMARK(OpenAndSearch)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(7)->UseRealTime();
BENCHMARK(SearchJobFirst)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(7)->UseRealTime();
BENCHMARK(SearchJobHere)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(7)->UseRealTime();
BENCHMARK(SearchJobKept)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(7)->UseRealTime();
BENCHMARK(EngineTextPages)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(7)->UseRealTime();
BENCHMARK(PdftotextGrep)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(7)->UseRealTime();

}  // namespace
