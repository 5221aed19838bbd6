#!/usr/bin/env bash
# The real program under Xvfb, driven with the mouse and keyboard: Ctrl+F (which shows the right
# panel, the properties panel under the search section), the Commentaires tab, a click
# on the row of the note "A", two letters typed at the end of its text in the properties panel's
# "Contenu" field, Ctrl+S; qpdf reads the new text on that note and the other note unchanged.
#   gui_properties.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <toolbar_probe> <output folder>
set -euo pipefail
[ -n "${ZOXA_GUI_TRACE:-}" ] && set -x
program=$1
tool=$2
maker=$3
probe=$4
output=$5
mkdir -p "$output"

gui_name=gui_properties
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
"$maker" "$work/notes.pdf" selection "Notes"

"$program" "$work/notes.pdf" &
pid=$!
"$tool" wait "Notes — $caption" 30 >/dev/null || fail "no window"
windows=$(xdotool search --name "Notes")
window=${windows%%$'\n'*}
xdotool windowfocus --sync "$window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"

# Where the window draws the tab, the row and the panel's field, from the program's own layout.
probed=$("$probe" "$WIDTH" "$HEIGHT" "--open=$work/notes.pdf" --comments text:Commentaires "text:p.1 — Note : A") ||
  fail "the comment list is not drawn"
read -r tab_x tab_y row_x row_y <<<"$(echo $probed)"
read -r label_x label_y < <("$probe" "$WIDTH" "$HEIGHT" "--open=$work/notes.pdf" --search --first-annotation \
  text:Contenu) ||
  fail "the properties panel shows no Contenu field"
xdotool key --clearmodifiers ctrl+f
sleep 0.5
click "$tab_x" "$tab_y"
click "$row_x" "$row_y"
# The field lies under its label; its text ("A") is one line.
click $(( label_x + 20 )) $(( label_y + 30 ))
xdotool key --clearmodifiers End
xdotool type --delay 80 "bc"
sleep 0.3
# A click on the label leaves the field.
click "$label_x" "$label_y"
import -window root "$output/gui_properties.png" 2>/dev/null || true
"$tool" wait "Notes * — $caption" 10 >/dev/null || fail "the note was not changed"

save_window "Notes"
close_window "Notes"

cp "$work/notes.pdf" "$output/gui_properties.pdf"
qpdf --check "$work/notes.pdf" >/dev/null || fail "qpdf finds the saved file damaged"
qpdf --json=1 --json-key=objects "$work/notes.pdf" >"$work/objects.json"
python3 - "$work/objects.json" <<'PY' || fail "the saved notes do not hold the typed text"
import json, sys
objects = json.load(open(sys.argv[1]))["objects"]
notes = sorted((o["/Rect"][0], o.get("/Contents", "")) for o in objects.values()
               if isinstance(o, dict) and o.get("/Subtype") == "/Text")
contents = [c for _, c in notes]
assert contents == ["Abc", "B"], contents
print("gui_properties: notes", contents)
PY
echo "gui_properties: a note's text edited in the properties panel, saved and read back with qpdf"
