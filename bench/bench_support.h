#pragma once
// What every benchmark shares: the large document they work on, opened or as a file, and the
// reporter that prints each road's ratio to its reference after the runs.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "pdf/bytes.h"
#include "pdf/document.h"
#include "support/temp_dir.h"

namespace bench {

constexpr int kPages = 1500;

// 1500 pages of text, each with a small image of noise, about 20 MB in all, written once per run.
struct Fixture {
    test::TempDir dir;
    std::filesystem::path path;
    pdf::Bytes bytes;
    Fixture();
};

Fixture& fixture();

// The fixture opened as a document; aborts when it cannot be opened.
Document open_fixture();

// Runs a program with its arguments and waits for it; false when it cannot start or fails.
bool run_program(const std::vector<std::string>& argv);

// One line of the closing summary: a benchmark's time over its reference's, against a target;
// with `counter`, the value of that counter of the one over the other's (a file's size).
struct Ratio {
    std::string what;
    std::string road;
    std::string reference;
    double target = 1.0;
    std::string counter = {};
};

// Prints as usual and keeps each benchmark's mean real time per iteration, one figure per
// repetition; a ratio compares the medians (repetitions interleaved with
// --benchmark_enable_random_interleaving=true keep a noisy machine's drift out of it).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override;
    void print(const Ratio& ratio) const;

private:
    static double median(std::vector<double> values);
    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, std::map<std::string, double>> counters_;  // the last run's, by benchmark
};

}  // namespace bench
