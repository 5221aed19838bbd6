#!/usr/bin/env bash
# Builds PDF-Zoxa (Release) and starts it, installing whatever is missing first.
#   scripts/run.sh [file.pdf]
set -euo pipefail
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$repo_root/scripts/deps.sh"
cmake -S "$repo_root" -B "$repo_root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DZOXA_BUILD_TESTS=OFF >/dev/null
cmake --build "$repo_root/build/release" --target pdf-zoxa
exec "$repo_root/build/release/src/pdf-zoxa" "$@"
