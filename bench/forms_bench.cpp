// Flattening a 500-page form with four filled text fields a page, beside qpdf's command-line tool
// flattening the same file (`qpdf --flatten-annotations=all`), which reads and writes it whole:
//   QpdfFlattenForm   qpdf writes the flattened file
//   FlattenForm       one transaction flattening the open document (undone between runs, untimed)

#include "bench_support.h"
#include "forms/form_operations.h"
#include "pdf/file_io.h"
#include "support/form_fixtures.h"

namespace {

struct FormFixture {
    test::TempDir dir;
    std::filesystem::path path = dir / "formulaire.pdf";
    FormFixture() {
        if (!pdf::write_file_synced(path, test::filled_form(500), std::nullopt)) std::abort();
    }
};

FormFixture& form_fixture() {
    static FormFixture fixture;
    return fixture;
}

void QpdfFlattenForm(benchmark::State& state) {
    const std::string input = form_fixture().path.string();
    const std::string output = (form_fixture().dir / "qpdf-aplati.pdf").string();
    for (auto _ : state) {
        if (!bench::run_program({"qpdf", "--flatten-annotations=all", input, output})) {
            state.SkipWithError("qpdf failed");
        }
    }
}

void FlattenForm(benchmark::State& state) {
    auto opened = Document::open(form_fixture().path);
    if (!opened) {
        state.SkipWithError("open failed");
        return;
    }
    Document doc = std::move(*opened);
    for (auto _ : state) {
        auto removed = forms::flatten_form_fields(doc);
        if (!removed || *removed != 2000) state.SkipWithError("flatten failed");
        state.PauseTiming();
        if (!doc.undo()) state.SkipWithError("undo failed");
        state.ResumeTiming();
    }
}

BENCHMARK(QpdfFlattenForm)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(FlattenForm)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
