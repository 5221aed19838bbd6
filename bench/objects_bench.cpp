// Page-object operations on the large fixture beside what the engine and poppler need alone:
//   MoveThreeObjects   three page objects of page 1 moved as one undo step (reference:
//                      EngineSave, PDFium serialising the file)
//   ExtractImages      every image of the 1500 pages written as PNG files
//   PdfimagesPng       pdfimages -png doing the same, as a process

#include <filesystem>

#include "bench_support.h"
#include "objects/element_clipboard.h"
#include "objects/element_operations.h"
#include "objects/image_operations.h"

namespace {

using bench::fixture;
using bench::open_fixture;

void MoveThreeObjects(benchmark::State& state) {
    Document doc = open_fixture();
    const std::vector<pdf::ElementRef> three = {{pdf::ElementRefKind::PageObject, 0},
                                                {pdf::ElementRefKind::PageObject, 1},
                                                {pdf::ElementRefKind::PageObject, 2}};
    float step = 1;
    for (auto _ : state) {
        auto moved = objects::transform_elements(doc, 0, three, {1, 0, 0, 1, step, 0}, 0);
        if (!moved) state.SkipWithError(moved.error().message().c_str());
        step = -step;
    }
}

void ExtractImages(benchmark::State& state) {
    const Document doc = open_fixture();
    const test::TempDir out;
    std::size_t round = 0;
    for (auto _ : state) {
        const std::filesystem::path folder = out.path() / std::to_string(++round);
        auto written = objects::extract_images(doc, folder, 0, 0, false);
        if (!written || written->size() < static_cast<std::size_t>(bench::kPages)) state.SkipWithError("extraction failed");
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
}

void PdfimagesPng(benchmark::State& state) {
    const test::TempDir out;
    std::size_t round = 0;
    for (auto _ : state) {
        const std::filesystem::path folder = out.path() / std::to_string(++round);
        std::filesystem::create_directories(folder);
        if (!bench::run_program({"pdfimages", "-png", fixture().path.string(), (folder / "img").string()})) {
            state.SkipWithError("pdfimages failed");
        }
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
}

BENCHMARK(MoveThreeObjects)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ExtractImages)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(PdfimagesPng)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
