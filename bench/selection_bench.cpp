// The selection's two costly reads beside what the engine and qpdf need for the same work alone:
//   DragGhost              the first image of page 1 of the large fixture rendered alone
//   EngineSaveQpdfRewrite  PDFium serialises the fixture and qpdf reads and writes it anew
//                          (the ghost's copy costs about a save and a rewrite; its reference)
//   ElementsInRect         the rubber band over a page of 20 000 paths
//   EngineBounds           PDFium loads that page and reads every object's bounds

#include <fmt/format.h>

#include "annotations/annotation_layer.h"
#include "annotations/element_bounds.h"
#include "bench_support.h"
#include "pdf/engine.h"
#include "pdf/object_model.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"

namespace {

using bench::fixture;
using bench::open_fixture;

// One page of 20 000 small filled squares.
struct PathsPage {
    test::TempDir dir;
    Document doc;
    PathsPage() : doc(make()) {}
    Document make() {
        test::PdfBuilder builder;
        builder.page(595, 842);
        std::string content;
        for (int i = 0; i < 20000; ++i) {
            content += fmt::format("{} {} 2 2 re f\n", 10 + (i % 250) * 2.2, 10 + (i / 250) * 9.5);
        }
        builder.content(content);
        return test::open_document(dir, builder.bytes());
    }
};

PathsPage& paths_page() {
    static PathsPage page;
    return page;
}

void DragGhost(benchmark::State& state) {
    Document doc = open_fixture();
    auto images = annotations::elements_in_rect(doc, 0, {-1e6f, -1e6f, 1e6f, 1e6f}, {pdf::ElementKind::Image}, false);
    if (!images || images->empty()) {
        state.SkipWithError("no image on page 1");
        return;
    }
    const std::uint64_t image = images->front().element.index;
    for (auto _ : state) {
        auto ghost = annotations::render_annotation_layer(doc, 0, true, image, 1200);
        if (!ghost) state.SkipWithError("render failed");
        benchmark::DoNotOptimize(ghost);
    }
}

void EngineSaveQpdfRewrite(benchmark::State& state) {
    Document doc = open_fixture();
    for (auto _ : state) {
        auto bytes = doc.engine().save_to_bytes();
        if (!bytes) state.SkipWithError("save failed");
        auto rewritten = pdf::rewrite_pdf(*bytes, [](QPDF&) { return pdf::Status{}; });
        if (!rewritten) state.SkipWithError("rewrite failed");
        benchmark::DoNotOptimize(rewritten);
    }
}

void ElementsInRect(benchmark::State& state) {
    const Document& doc = paths_page().doc;
    const std::vector<pdf::ElementKind> all = {pdf::ElementKind::TextBlock, pdf::ElementKind::Annotation,
                                               pdf::ElementKind::GraphicObject, pdf::ElementKind::Image};
    for (auto _ : state) {
        auto found = annotations::elements_in_rect(doc, 0, {0, 0, 300, 400}, all, false);
        if (!found || found->empty()) state.SkipWithError("nothing found");
        benchmark::DoNotOptimize(found);
    }
}

void EngineBounds(benchmark::State& state) {
    const Document& doc = paths_page().doc;
    const pdf::PdfiumApi& api = pdf::engine();
    for (auto _ : state) {
        pdf::PageHandle page(api.FPDF_LoadPage(doc.handle(), 0));
        float sum = 0;
        const int count = api.FPDFPage_CountObjects(page.get());
        for (int i = 0; i < count; ++i) {
            float l = 0, b = 0, r = 0, t = 0;
            api.FPDFPageObj_GetBounds(api.FPDFPage_GetObject(page.get(), i), &l, &b, &r, &t);
            sum += l;
        }
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(DragGhost)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EngineSaveQpdfRewrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ElementsInRect)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EngineBounds)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
