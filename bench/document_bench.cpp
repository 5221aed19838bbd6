// One edit transaction on each road on a large document, beside what the engine and qpdf need for
// the same file on their own:
//   EngineSave       PDFium serialises the file to memory (reference of the engine road)
//   QpdfRewrite      qpdf reads and writes the file anew (reference of the object-model road)
//   EngineRoadEdit   one transaction rotating a page through the engine
//   ObjectModelEdit  one transaction setting a document-information entry through qpdf
//   SaveToFile       a whole save: the engine's output gathered into object streams, written to a
//                    temporary file, flushed and renamed (reference: EngineSaveQpdfRewrite)

#include <fmt/format.h>

#include "bench_support.h"
#include "pdf/object_model.h"
#include "support/document_fixture.h"

namespace {

using bench::fixture;
using bench::kPages;
using bench::open_fixture;

void EngineSave(benchmark::State& state) {
    Document doc = open_fixture();
    for (auto _ : state) {
        auto bytes = doc.engine().save_to_bytes();
        if (!bytes) state.SkipWithError("save failed");
        benchmark::DoNotOptimize(bytes);
    }
}

void QpdfRewrite(benchmark::State& state) {
    const pdf::Bytes& bytes = fixture().bytes;
    for (auto _ : state) {
        auto rewritten = pdf::rewrite_pdf(bytes, [](QPDF&) { return pdf::Status{}; });
        if (!rewritten) state.SkipWithError("rewrite failed");
        benchmark::DoNotOptimize(rewritten);
    }
}

void EngineRoadEdit(benchmark::State& state) {
    Document doc = open_fixture();
    std::size_t page = 0;
    for (auto _ : state) {
        if (!test::rotate_page(doc, page++ % kPages, 90)) state.SkipWithError("rotation failed");
    }
}

void ObjectModelEdit(benchmark::State& state) {
    Document doc = open_fixture();
    int round = 0;
    for (auto _ : state) {
        if (!test::set_title(doc, fmt::format("Titre {}", ++round))) state.SkipWithError("title failed");
    }
}

void SaveToFile(benchmark::State& state) {
    Document doc = open_fixture();
    const std::filesystem::path target = fixture().dir / "enregistré.pdf";
    for (auto _ : state) {
        if (!doc.save_to(target)) state.SkipWithError("save failed");
    }
    state.counters["ratio_to_input"] = double(std::filesystem::file_size(target)) / double(fixture().bytes.size());
}

BENCHMARK(EngineSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(QpdfRewrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EngineRoadEdit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ObjectModelEdit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(SaveToFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
