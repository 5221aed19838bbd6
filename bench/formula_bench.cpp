// Typesetting a formula through the sandbox against a bare pdflatex run of the same source.
//   FormulaCompile   formula::compile_to_pdf: allow-list, private folder, restricted child,
//                    waiting by polling, reading and measuring the result
//   BarePdflatex     pdflatex on the same .tex in a folder, waited for directly (reference)
// The target: FormulaCompile within 1.2 × BarePdflatex.

#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <fstream>

#include "inserts/formula_latex.h"
#include "inserts/formula_typesetter.h"
#include "platform/child_process.h"
#include "platform/environment.h"
#include "platform/temporary_folder.h"

namespace {

const formula::FormulaRequest kFormula{"\\sum_{i=1}^{n} i^2 = \\frac{n(n+1)(2n+1)}{6}", 18, {0, 0, 0}};

void FormulaCompile(benchmark::State& state) {
    for (auto _ : state) {
        auto typeset = formula::compile_to_pdf(kFormula);
        if (!typeset) state.SkipWithError(typeset.error().c_str());
        benchmark::DoNotOptimize(typeset);
    }
}

void BarePdflatex(benchmark::State& state) {
    auto program = platform::find_on_path("pdflatex");
    auto folder = platform::TemporaryFolder::create("zoxa-bench-");
    if (!program || !folder) {
        state.SkipWithError("no pdflatex or no folder");
        return;
    }
    std::ofstream(folder->path() / "formula.tex")
        << formula::formula_source(kFormula.latex, kFormula.size, kFormula.colour);
    for (auto _ : state) {
        auto child = platform::ChildProcess::spawn(
            *program, {"-interaction=nonstopmode", "formula.tex"},
            {.null_input = true, .output_file = folder->path() / "out.txt", .working_folder = folder->path()});
        if (!child) state.SkipWithError("pdflatex did not start");
        auto status = child->wait();
        if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) state.SkipWithError("pdflatex failed");
    }
}

}  // namespace

BENCHMARK(FormulaCompile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BarePdflatex)->Unit(benchmark::kMillisecond)->UseRealTime();
