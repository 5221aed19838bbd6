#!/usr/bin/env bash
# Quitting with two changed tabs, the second opened through the GTK dialog of Ctrl+O: the pointer
# rests where that dialog left it, which is where the quit confirmation shows "Enregistrer et
# quitter". One click there without a move saves both files and ends the program. (The window
# system reports no move then: the window must ask where the pointer is.)
#   gui_quit_saves.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <toolbar_probe> <output folder>
set -euo pipefail
program=$1
tool=$2
maker=$3
probe=$4
output=$5
mkdir -p "$output"

gui_name=gui_quit_saves
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config

first_page_rotation() {
  python3 - "$1" <<'PY'
import subprocess, sys, json
data = json.loads(subprocess.run(["qpdf", "--json=1", "--json-key=pages", "--json-key=objects", sys.argv[1]],
                                 capture_output=True, text=True, check=True).stdout)
print(int(data["objects"][data["pages"][0]["object"]].get("/Rotate", 0)))
PY
}

"$maker" "$work/premier.pdf" 2 "Premier"
"$maker" "$work/second.pdf" 2 "Second"
open_window "$work/premier.pdf" "Premier"

# Where the quit confirmation shows "Enregistrer et quitter", from the program's own layout.
probed=$("$probe" "$WIDTH" "$HEIGHT" "--open=$work/premier.pdf" --dialog=quit "text:Enregistrer et quitter") ||
  fail "the quit confirmation is not drawn"
read -r probe_x probe_y <<<"$(echo $probed)"
button_x=$(( X + probe_x ))
button_y=$(( Y + probe_y ))
xdotool key --clearmodifiers ctrl+shift+Right
"$tool" wait "Premier * — $caption" 10 >/dev/null || fail "the rotation did not change the document"

# The pointer rests there while Ctrl+O's dialog opens over it; the file is typed, and the dialog
# closes with the pointer where it was.
xdotool mousemove "$button_x" "$button_y"
sleep 0.5
xdotool key --clearmodifiers ctrl+o
"$tool" wait "Ouvrir un PDF" 20 >/dev/null || fail "no file dialog"
dialog=$(xdotool search --name "Ouvrir un PDF" | head -1)
xdotool windowmove --sync "$dialog" $(( button_x - 150 )) $(( button_y - 100 ))
xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool key --clearmodifiers ctrl+l
xdotool type --delay 10 "$work/second.pdf"
sleep 0.5
xdotool key Return
"$tool" wait "Second — $caption" 20 >/dev/null || fail "the second file did not open"
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool key --clearmodifiers ctrl+shift+Right
"$tool" wait "Second * — $caption" 10 >/dev/null || fail "the rotation did not change the second document"

"$tool" close "Second" 5
sleep 1
import -window root "$output/gui_quit_saves.png" 2>/dev/null || true
# One click, no move.
xdotool mousedown 1 sleep 0.1 mouseup 1
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "one click on Enregistrer et quitter did not end the program"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program exited with $status"
[ "$(first_page_rotation "$work/premier.pdf")" = 90 ] || fail "the first file was not saved"
[ "$(first_page_rotation "$work/second.pdf")" = 90 ] || fail "the second file was not saved"
echo "gui_quit_saves: one click where the file dialog left the pointer saved both files and quit"
