#!/usr/bin/env bash
# The real program under Xvfb, driven with the keyboard and the mouse as a person would: the tool
# Note (N), a click on the page, a text typed in the note dialog, "Ajouter"; the window then shows
# the note's icon in the tool's orange (245, 158, 11), and so does pdftoppm once the file is
# saved with Ctrl+S.
#   gui_note_colour.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <toolbar_probe> <output folder>
set -euo pipefail
[ -n "${ZOXA_GUI_TRACE:-}" ] && set -x
program=$1
tool=$2
maker=$3
probe=$4
output=$5
mkdir -p "$output"

gui_name=gui_note_colour
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
"$maker" "$work/note.pdf" 1 "Note"

open_window "$work/note.pdf" "Note"

read -r page_x page_y < <("$probe" "$WIDTH" "$HEIGHT" "--open=$work/note.pdf" "page:0.3,0.3") ||
  fail "the page is not laid out"
probed=$("$probe" "$WIDTH" "$HEIGHT" --dialog=note "text:Contenu de la note :" text:Ajouter) ||
  fail "the note dialog is not drawn"
read -r text_x text_y add_x add_y <<<"$(echo $probed)"

# How many pixels of the note's orange a square of the screen above and right of (x, y) holds.
orange_pixels() {
  import -window root -crop "60x60+$(( X + $1 ))+$(( Y + $2 - 60 ))" +repage -depth 8 "$work/icon.ppm"
  python3 - "$work/icon.ppm" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
width, height, pixels = int(parts[1]), int(parts[2]), parts[4]
near = lambda p: abs(p[0] - 245) <= 10 and abs(p[1] - 158) <= 10 and abs(p[2] - 11) <= 10
print(sum(near(pixels[i:i + 3]) for i in range(0, width * height * 3, 3)))
PY
}

[ "$(orange_pixels "$page_x" "$page_y")" -eq 0 ] || fail "the page shows orange before the note"
xdotool key --clearmodifiers n
sleep 0.3
click "$page_x" "$page_y" 1 0.8
click $(( text_x )) $(( (text_y + add_y) / 2 ))
xdotool type --delay 50 "Relire"
click "$add_x" "$add_y" 1 1
import -window root "$output/gui_note_colour.png" 2>/dev/null || true
shown=$(orange_pixels "$page_x" "$page_y")
[ "$shown" -ge 20 ] || fail "the window shows the note's icon in $shown orange pixels"

save_window "Note"
close_window "Note"

cp "$work/note.pdf" "$output/gui_note_colour.pdf"
qpdf --json=1 --json-key=objects "$work/note.pdf" >"$work/objects.json"
pdftoppm -r 72 -singlefile "$work/note.pdf" "$work/rendu"
python3 - "$work/objects.json" "$work/rendu.ppm" <<'PY' || fail "pdftoppm does not show the icon in orange"
import json, sys
objects = json.load(open(sys.argv[1]))["objects"]
notes = [o for o in objects.values() if isinstance(o, dict) and o.get("/Subtype") == "/Text"]
assert len(notes) == 1, notes
x0, y0, x1, y1 = notes[0]["/Rect"]
data = open(sys.argv[2], "rb").read()
parts = data.split(maxsplit=4)
width, height, pixels = int(parts[1]), int(parts[2]), parts[4]
# The sheet's left margin, clear of the lines drawn on it.
x = int(x0 + 0.17 * (x1 - x0))
y = int(height - (y0 + 0.5 * (y1 - y0)))
p = pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]
assert abs(p[0] - 245) <= 10 and abs(p[1] - 158) <= 10 and abs(p[2] - 11) <= 10, tuple(p)
PY
echo "gui_note_colour: a note placed with the tool Note shows its orange in the window and in pdftoppm"
