// Adding one rectangle annotation to the large fixture, beside qpdf rewriting the same file
// (QpdfRewrite, document_bench.cpp):
//   AddShape   one transaction adding a rectangle to a page of the middle (undone between runs,
//              untimed)
// The target: AddShape within 1.5 × QpdfRewrite.

#include "annotations/shape_operations.h"
#include "annotations/shapes.h"
#include "bench_support.h"

namespace {

void AddShape(benchmark::State& state) {
    Document doc = bench::open_fixture();
    const shapes::ShapeGeometry box = shapes::Rectangle{pdf::Rect{100, 100, 300, 200}};
    for (auto _ : state) {
        if (!annotations::add_shape(doc, bench::kPages / 2, box, pdf::Rgb{220, 38, 38}, 2.0f, 1.0f)) {
            state.SkipWithError("add failed");
        }
        state.PauseTiming();
        if (!doc.undo()) state.SkipWithError("undo failed");
        state.ResumeTiming();
    }
}

BENCHMARK(AddShape)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
