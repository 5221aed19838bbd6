#!/usr/bin/env bash
# Builds PDF-Zoxa with AddressSanitizer and UBSan and runs every test, installing whatever is
# missing first.
set -euo pipefail
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$repo_root/scripts/deps.sh"
build=$repo_root/build/test
cmake -S "$repo_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZOXA_SANITIZE=ON >/dev/null
cmake --build "$build"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)"
