#!/usr/bin/env bash
# Builds the big-file session benchmark in a Release tree without sanitizers and runs it: open the
# PGF manual (1,321 pages), turn page 1, save, against `qpdf --rotate=+90:1 --object-streams=generate`.
# Arguments go to the program: [FILE] [ROUNDS]. Without the manual it says where to get it.
set -euo pipefail
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$repo_root/build-bench
cmake -S "$repo_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOXA_SANITIZE=OFF \
  -DZOXA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target zoxa_big_file_session -- -j3
"$build/bench/zoxa_big_file_session" "$@"
