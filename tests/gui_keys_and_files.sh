#!/usr/bin/env bash
# The real program under Xvfb given what a user may throw at it: a FIFO and /dev/zero as the start
# file each give an error dialog in a window that goes on working (Échap closes it); two shortcuts
# typed faster than a slow rotation draws (Ctrl+Maj+Droite then Ctrl+S) both act, so the saved file
# holds the rotated page; on a French (AZERTY) layout, Ctrl+Z undoes (a reader of key positions
# would take it for Ctrl+W and close the tab).
#   gui_keys_and_files.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <output folder>
set -euo pipefail
program=$1
tool=$2
maker=$3
output=$4
mkdir -p "$output"

gui_name=gui_keys_and_files
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config

# Starts the program on $1; the window must come up with the blank document and an error dialog
# that Échap closes, then close cleanly.
refused_start_file() {
  "$program" "$1" &
  pid=$!
  "$tool" wait "Sans titre — $caption" 30 >/dev/null || fail "no window when started on $1"
  window=$(xdotool search --name "Sans titre — $caption" | head -1)
  xdotool windowfocus --sync "$window"
  sleep 1
  import -window root "$work/with-dialog.png"
  xdotool key --clearmodifiers Escape
  sleep 1
  import -window root "$work/without-dialog.png"
  # The dialog covered part of the window: closing it changes many pixels.
  changed=$(compare -metric AE "$work/with-dialog.png" "$work/without-dialog.png" null: 2>&1 || true)
  [ "${changed%% *}" -gt 2000 ] 2>/dev/null || fail "no error dialog closed with Échap for $1 ($changed pixels changed)"
  "$tool" close "$caption" 5
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "started on $1, the program exited with $status"
}
mkfifo "$work/tube.pdf"
refused_start_file "$work/tube.pdf"
refused_start_file /dev/zero

"$maker" "$work/rotation.pdf" 3 "Rotation"
"$program" "$work/rotation.pdf" &
pid=$!
"$tool" wait "Rotation — $caption" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "Rotation — $caption" | head -1)
xdotool windowfocus --sync "$window"
sleep 1
xdotool key --delay 1 ctrl+shift+Right ctrl+s
first_page_rotation() {
  python3 - "$work/rotation.pdf" <<'PY'
import subprocess, sys, json
data = json.loads(subprocess.run(["qpdf", "--json=1", "--json-key=pages", "--json-key=objects", sys.argv[1]],
                                 capture_output=True, text=True, check=True).stdout)
print(int(data["objects"][data["pages"][0]["object"]].get("/Rotate", 0)))
PY
}
for _ in $(seq 100); do
  [ "$(first_page_rotation)" = 90 ] && break
  sleep 0.1
done
[ "$(first_page_rotation)" = 90 ] || fail "Ctrl+S typed right after Ctrl+Maj+Droite did not save the rotation"
title=$("$tool" title "Rotation" 5)
[ "$title" = "Rotation — $caption" ] || fail "saved, yet the title is '$title'"
close_window "Rotation"
# AZERTY: Z sits where QWERTY has W. The server keeps the layout only because it runs with
# -noreset (gui_common.sh); checked once the program's window is up.
setxkbmap fr
"$maker" "$work/azerty.pdf" 2 "Azerty"
"$program" "$work/azerty.pdf" &
pid=$!
"$tool" wait "Azerty — $caption" 30 >/dev/null || fail "no window on the French layout"
window=$(xdotool search --name "Azerty — $caption" | head -1)
xdotool windowfocus --sync "$window"
sleep 1
layout=$(setxkbmap -query | awk '/^layout/ { print $2 }')
[ "$layout" = fr ] || fail "the French layout was not kept (layout $layout)"
xdotool key --clearmodifiers ctrl+shift+Right
"$tool" wait "Azerty * — $caption" 10 >/dev/null || fail "the rotation did not change the document"
xdotool key --clearmodifiers ctrl+z
for _ in $(seq 50); do
  [ "$("$tool" title "Azerty" 5)" = "Azerty — $caption" ] && break
  sleep 0.1
done
title=$("$tool" title "Azerty" 5)
[ "$title" = "Azerty — $caption" ] || fail "Ctrl+Z on AZERTY did not undo: the title is '$title'"
close_window "Azerty"
echo "gui_keys_and_files: FIFO and /dev/zero refused in a working window; Ctrl+Maj+Droite then Ctrl+S saved the rotation; Ctrl+Z undid on AZERTY"
