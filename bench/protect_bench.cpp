// Opening and page-object edits of the large document, whose pages have nothing to normalise and
// nothing to protect: what normalisation adds to every open and protection to every object edit.
//   EngineLoad       PDFium loads the file from memory (what opening costs without normalisation)
//   Normalize        normalisation of the file, which finds nothing to change
//   OpenDocument     Document::open: read, normalise, load
//   PageObjectEdit   one transaction moving a page's image through the engine, with the page's
//                    content protection around it
//   BareObjectEdit   the same move without protection (reference of PageObjectEdit)

#include "bench_support.h"
#include "pdf/engine_document.h"
#include "pdf/normalize.h"
#include "pdf/protect.h"

namespace {

using bench::fixture;
using bench::kPages;
using bench::open_fixture;

void EngineLoad(benchmark::State& state) {
    const pdf::SharedBytes bytes = pdf::share(fixture().bytes);
    for (auto _ : state) {
        auto document = pdf::EngineDocument::load(bytes);
        if (!document) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(document);
    }
}

void Normalize(benchmark::State& state) {
    for (auto _ : state) {
        auto normalized = pdf::normalize_document_bytes(fixture().bytes);
        if (normalized) state.SkipWithError("the fixture needs no normalisation");
        benchmark::DoNotOptimize(normalized);
    }
}

void OpenDocument(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(open_fixture());
}

pdf::Status nudge_first_object(FPDF_PAGE page) {
    pdf::engine().FPDFPageObj_Transform(pdf::engine().FPDFPage_GetObject(page, 0), 1, 0, 0, 1, 1, 0);
    return {};
}

void PageObjectEdit(benchmark::State& state) {
    Document doc = open_fixture();
    std::size_t page = 0;
    for (auto _ : state) {
        auto moved = doc.edit(false, [&] { return pdf::edit_page_objects(doc, page++ % kPages, nudge_first_object); });
        if (!moved) state.SkipWithError("move failed");
    }
}

void BareObjectEdit(benchmark::State& state) {
    Document doc = open_fixture();
    std::size_t page = 0;
    for (auto _ : state) {
        auto moved = doc.edit(false, [&]() -> pdf::Status {
            auto p = doc.edit_page(page++ % kPages);
            if (!p) return pdf::fail(p.error());
            nudge_first_object(p->get());
            pdf::engine().FPDFPage_GenerateContent(p->get());
            return {};
        });
        if (!moved) state.SkipWithError("move failed");
    }
}

BENCHMARK(EngineLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Normalize)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(OpenDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(PageObjectEdit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BareObjectEdit)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
