#pragma once
// Ratios between two benchmarks of the run, printed after all runs: each benchmark file registers
// the comparisons it was written for.
//
//   const bool registered = bench::register_ratio({"engine road / PDFium save", "EngineRoadEdit/...",
//                                                  "EngineSave/...", 1.2});

#include <string>

namespace bench {

struct Ratio {
    std::string what;       // the line's label
    std::string measured;   // benchmark names as the console reporter prints them
    std::string reference;
    double target = 1.0;    // the largest acceptable measured / reference
};

// Adds a ratio line; returns true so that a namespace-scope constant can register it.
bool register_ratio(Ratio ratio);

}  // namespace bench
