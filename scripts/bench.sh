#!/usr/bin/env bash
# Builds the benchmarks in a Release tree without sanitizers and runs them. Extra arguments go to
# the benchmark program (e.g. --benchmark_filter=EngineRoad).
set -euo pipefail
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$repo_root/build-bench
cmake -S "$repo_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOXA_SANITIZE=OFF \
  -DZOXA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target zoxa_bench -- -j4
"$build/bench/zoxa_bench" "$@"
