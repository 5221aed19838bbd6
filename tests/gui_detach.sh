#!/usr/bin/env bash
# Moves a tab into a window of its own under Xvfb. A first instance (a tool that builds the
# application state without a window) holds two tabs, renames and saves the second document and
# detaches it; the real program, started as the second instance, must open a window titled with
# that document's name and close cleanly. The first instance must let go of what it kept once the
# new window says it shows the document. The tool also reads its own stream back and undoes once,
# which must bring the former title back; Ctrl+Z typed in the new window must too, and Ctrl+S
# there must write it into the file.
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
# The new window said it shows the document: the first one let its copy go and got no tab back.
grep -qx "kept=0" "$work/detach.out" || fail "the first instance still holds the tab: $(cat "$work/detach.out")"
grep -qx "tabs_after=1" "$work/detach.out" || fail "the tab came back: $(cat "$work/detach.out")"

expected_title="Rapport détaché — $caption"
"$tool" wait "Rapport détaché" 30 || fail "no window titled '$expected_title'"
pid=$("$tool" pid "Rapport détaché" 5)
title=$("$tool" title "Rapport détaché" 5)
[ "$title" = "$expected_title" ] || fail "the new window is titled '$title'"

sleep 0.5
import -window root "$output/gui_detach.png" 2>/dev/null || true

# The history came along: Ctrl+Z typed in the new window takes the renaming back, and Ctrl+S there
# writes the former title into the file.
file_title() { pdfinfo "$work/second.pdf" | sed -n 's/^Title: *//p'; }
[ "$(file_title)" = "Rapport détaché" ] || fail "the file was not saved renamed: '$(file_title)'"
window=$(xdotool search --name "Rapport détaché — $caption" | head -1)
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool key --clearmodifiers ctrl+z
"$tool" wait "Second rapport * — $caption" 10 >/dev/null \
  || fail "Ctrl+Z in the new window did not undo: '$("$tool" title "$caption" 5)'"
save_window "Second rapport"
[ "$(file_title)" = "Second rapport" ] || fail "the undone title was not saved: '$(file_title)'"

# Saved: no unsaved change, so the window closes at once.
"$tool" close "Second rapport" 5
"$tool" gone "Second rapport" 10 || fail "the detached window did not close"
pid=
echo "gui_detach: the detached tab opened in its own window, the first let its copy go, Ctrl+Z there undid and saved, and it closed cleanly"
