#!/usr/bin/env bash
# Starts the real program on a PDF under Xvfb with a configuration folder, and checks without any
# input: the window title names the document, recent.txt holds the file's canonical path, and the
# idle window uses (almost) no processor time. Then closes it as a window manager would.
#   gui_start_file.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <output folder>
set -euo pipefail
program=$1
tool=$2
maker=$3
output=$4
mkdir -p "$output"

gui_name=gui_start_file
source "$(dirname "$0")/gui_common.sh" "$@"

export VIVEDAD_CONFIG_DIR=$work/config
mkdir -p "$work/docs"
ln -s "$work/docs" "$work/link"
"$maker" "$work/docs/rapport.pdf" 3 "Rapport annuel"

# A detached window whose hand-over cannot be read ends at once with code 1, before any window.
handoff_refused() {  # <stdin file> <reason>
  local status=0
  "$program" --handoff <"$1" 2>"$work/handoff.err" || status=$?
  [ "$status" -eq 1 ] || fail "--handoff with $(basename "$1") exited with $status"
  [ "$(cat "$work/handoff.err")" = "PDF-Zoxa : document détaché illisible : $2" ] \
    || fail "--handoff with $(basename "$1") said '$(cat "$work/handoff.err")'"
}
handoff_refused /dev/null "transfert vide"
printf 'VIVEDAD-HANDOFF\002' >"$work/other-version"
handoff_refused "$work/other-version" "transfert d'une autre version du logiciel"
printf 'VIVEDAD-HANDOFF\001\000\001' >"$work/cut"
handoff_refused "$work/cut" "transfert tronqué"

# Start-up fails inside the window when no document can be created (no PDF engine).
if PDFIUM_LIB_PATH=$work/none/libpdfium.so "$program" 2>"$work/engine.err"; then fail "started without the engine"; fi
grep -q "^Error: " "$work/engine.err" || fail "without the engine it said '$(cat "$work/engine.err")'"

# Started through a link, with a second argument that is ignored: the title names the first file
# and the recent list keeps its canonical path.
"$program" "$work/link/rapport.pdf" "$work/ignored.pdf" &
pid=$!

expected_title="Rapport annuel — $caption"
"$tool" wait "$expected_title" 30 || fail "no window titled '$expected_title'"
title=$("$tool" title "$caption" 5)
[ "$title" = "$expected_title" ] || fail "window title is '$title'"

expected_recent="$(realpath "$work/docs/rapport.pdf")"
[ "$(cat "$VIVEDAD_CONFIG_DIR/recent.txt")" = "$expected_recent" ] || fail "recent.txt holds '$(cat "$VIVEDAD_CONFIG_DIR/recent.txt")'"

# Idle: after the start-up frames, nothing changes and the loop must sleep.
sleep 1
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(ticks)
sleep 2
used=$(( $(ticks) - before ))
hz=$(getconf CLK_TCK)
# Under 5 % of one core over the 2 seconds (the program's own target is 2 %).
[ "$used" -le $(( hz * 2 * 5 / 100 )) ] || fail "idle window used $used ticks of $hz per second over 2 s"

import -window root "$output/gui_start_file.png" 2>/dev/null || true
close_window "$caption"
echo "gui_start_file: title, recent.txt and idle use checked ($used ticks in 2 s)"
