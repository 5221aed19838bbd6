#!/usr/bin/env bash
# Moves a tab into a window of its own under Xvfb. A first instance (a tool that builds the
# application state without a window) holds two tabs, renames and saves the second document and
# detaches it; the real program, started as the second instance, must open a window titled with
# that document's name and close cleanly. The tool also reads its own stream back and undoes once,
# which must bring the former title back.
#   gui_detach.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <detach_tab tool> <output folder>
set -euo pipefail
program=$1
tool=$2
maker=$3
detacher=$4
output=$5
mkdir -p "$output"

gui_name=gui_detach
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config

"$maker" "$work/premier.pdf" 2 "Premier rapport"
"$maker" "$work/second.pdf" 3 "Second rapport"

# Output to a file: the second instance inherits it and keeps it open while its window lives.
"$detacher" "$program" "$work/premier.pdf" "$work/second.pdf" "Rapport détaché" >"$work/detach.out" \
  || fail "detaching failed: $(cat "$work/detach.out")"
grep -qx "tabs=1" "$work/detach.out" || fail "the first instance kept: $(cat "$work/detach.out")"
grep -qx "status=Onglet ouvert dans une nouvelle fenêtre." "$work/detach.out" || fail "status: $(cat "$work/detach.out")"
# The saved state was the renamed one: after the undo the document has unsaved changes.
grep -qx "undone=Second rapport \*" "$work/detach.out" || fail "undo after the hand-over: $(cat "$work/detach.out")"

expected_title="Rapport détaché — $caption"
"$tool" wait "Rapport détaché" 30 || fail "no window titled '$expected_title'"
pid=$("$tool" pid "Rapport détaché" 5)
title=$("$tool" title "Rapport détaché" 5)
[ "$title" = "$expected_title" ] || fail "the new window is titled '$title'"

sleep 0.5
import -window root "$output/gui_detach.png" 2>/dev/null || true
# Saved before it left: no unsaved change, so the window closes at once.
"$tool" close "Rapport détaché" 5
"$tool" gone "Rapport détaché" 10 || fail "the detached window did not close"
pid=
echo "gui_detach: the detached tab opened in its own window and closed cleanly"
