#!/usr/bin/env bash
# Builds the side-panel benchmark in a Release tree without sanitizers and runs it in a real window
# under Xvfb (Mesa). Extra arguments go to the program: [pages] [wheel notches per frame].
set -euo pipefail
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$repo_root/build-bench
cmake -S "$repo_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOXA_SANITIZE=OFF \
  -DZOXA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target zoxa_panels_bench -- -j3
xvfb-run -a -s "-screen 0 1600x1000x24" "$build/bench/zoxa_panels_bench" "$@"
