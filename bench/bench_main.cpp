// The benchmark program's entry: runs the selected benchmarks, then prints every registered ratio
// whose two benchmarks ran.

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include "pdf/engine.h"

namespace bench {

namespace {

std::vector<Ratio>& ratios() {
    static std::vector<Ratio> registered;
    return registered;
}

// Prints as usual and keeps each benchmark's mean real time per iteration, one figure per
// repetition; a ratio compares the medians (repetitions interleaved with
// --benchmark_enable_random_interleaving=true keep a noisy machine's drift out of it).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                times_[run.benchmark_name()].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
            }
        }
    }

    void print_ratio(const Ratio& ratio) const {
        const auto m = times_.find(ratio.measured);
        const auto r = times_.find(ratio.reference);
        if (m == times_.end() || r == times_.end()) return;
        const double measured = median(m->second);
        const double reference = median(r->second);
        const double value = measured / reference;
        std::printf("%-38s %6.1f ms / %6.1f ms = %.2fx (target <= %.1fx) %s\n", ratio.what.c_str(), measured * 1e3,
                    reference * 1e3, value, ratio.target, value <= ratio.target ? "ok" : "MISSED");
    }

private:
    static double median(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t half = values.size() / 2;
        return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
    }

    std::map<std::string, std::vector<double>> times_;
};

}  // namespace

bool register_ratio(Ratio ratio) {
    ratios().push_back(std::move(ratio));
    return true;
}

}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!pdf::obtain_engine()) return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const bench::Ratio& ratio : bench::ratios()) reporter.print_ratio(ratio);
    benchmark::Shutdown();
    return 0;
}
