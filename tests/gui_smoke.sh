#!/usr/bin/env bash
# Starts the real program in a real window under Xvfb, waits for its window, takes a screenshot,
# asks the window to close as a window manager would, and checks the exit code.
#   gui_smoke.sh <pdf-zoxa> <x11_window tool> <output folder>
set -euo pipefail
program=$1
tool=$2
output=$3
mkdir -p "$output"

gui_name=gui_smoke
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config

"$program" &
pid=$!
"$tool" wait "Sans titre — $caption" 30 || fail "the window never appeared"
title=$("$tool" title "$caption" 5)
[ "$title" = "Sans titre — $caption" ] || fail "the window title is '$title'"
sleep 1
import -window root "$output/gui_smoke.png" 2>/dev/null || true
close_window "$caption"
echo "gui_smoke: window shown and closed cleanly (screenshot: $output/gui_smoke.png)"
