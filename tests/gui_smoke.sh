#!/usr/bin/env bash
# Starts the real program in a real window under Xvfb, waits for its window, takes a screenshot,
# asks the window to close as a window manager would, and checks the exit code.
#   gui_smoke.sh <pdf-zoxa> <x11_window tool> <output folder>
set -euo pipefail
program=$1
tool=$2
output=$3
mkdir -p "$output"

if [ -z "${ZOXA_IN_XVFB:-}" ]; then
  export ZOXA_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
export VIVEDAD_CONFIG_DIR=$config

"$program" &
pid=$!
if ! "$tool" wait "PDF-Zoxa" 30; then
  kill "$pid" 2>/dev/null || true
  echo "gui_smoke: the window never appeared" >&2
  exit 1
fi
sleep 1
import -window root "$output/gui_smoke.png" 2>/dev/null || true
"$tool" close "PDF-Zoxa" 5
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  echo "gui_smoke: the program exited with $status" >&2
  exit 1
fi
echo "gui_smoke: window shown and closed cleanly (screenshot: $output/gui_smoke.png)"
