#!/usr/bin/env bash
# The real program under Xvfb, driven with the mouse and keyboard as a person would: an ink stroke
# drawn with the tool Encre chosen by its key D, a rectangle dragged with the tool Rectangle chosen
# in the Commenter menu, a stamp placed by a click with the tool Tampon once its dialog's
# "Utiliser" was clicked; Ctrl+S. The saved file, read again with qpdf, holds the three
# annotations with the program's markers, and pdftoppm draws them.
#   gui_shapes.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <toolbar_probe> <output folder>
set -euo pipefail
[ -n "${ZOXA_GUI_TRACE:-}" ] && set -x
program=$1
tool=$2
maker=$3
probe=$4
output=$5
mkdir -p "$output"

gui_name=gui_shapes
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
mkdir -p "$VIVEDAD_CONFIG_DIR"
"$maker" "$work/formes.pdf" 1 "Formes"

"$program" "$work/formes.pdf" &
pid=$!
"$tool" wait "Formes — $caption" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "Formes" | head -1)
xdotool windowfocus --sync "$window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
read -r stamp_x stamp_y < <("$probe" "$WIDTH" "$HEIGHT" stamp | tr '\n' ' '; echo)
read -r use_x use_y < <("$probe" "$WIDTH" "$HEIGHT" --stamp "text:Utiliser" | tr '\n' ' '; echo)
[ -n "$use_y" ] || fail "the probe did not find the stamp dialog's button"

# A drag from (x0, y0) to (x1, y1), window coordinates, in small steps as a hand would.
drag() {
  xdotool mousemove $(( X + $1 )) $(( Y + $2 ))
  sleep 0.3
  xdotool mousedown 1
  sleep 0.2
  for step in $(seq 1 20); do
    xdotool mousemove $(( X + $1 + ($3 - $1) * step / 20 )) $(( Y + $2 + ($4 - $2) * step / 20 ))
    sleep 0.02
  done
  sleep 0.2
  xdotool mouseup 1
  sleep 0.5
}
# Encre by its key, a stroke over the upper part of the page.
xdotool key --clearmodifiers d
sleep 0.3
drag $(( WIDTH / 2 - 160 )) $(( HEIGHT / 2 - 160 )) $(( WIDTH / 2 - 40 )) $(( HEIGHT / 2 - 90 ))
wait_title "Formes" "Formes * — $caption" "the ink stroke was not added"

# Rectangle from the Commenter menu, the fifth title of the menu bar; its eighth row (Surligner,
# Souligner, Barrer, Ondulé, Note, Texte libre, then Encre, Rectangle).
choose_menu_entry 4 7 8
drag $(( WIDTH / 2 - 150 )) $(( HEIGHT / 2 - 40 )) $(( WIDTH / 2 )) $(( HEIGHT / 2 + 40 ))

# Tampon from the toolbar: its dialog opens, "Utiliser" prepares the default stamp, a click
# places it.
click "$stamp_x" "$stamp_y"
"$tool" wait "Insérer un tampon" 10 >/dev/null 2>&1 || true
sleep 0.5
click "$use_x" "$use_y"
click $(( WIDTH / 2 - 80 )) $(( HEIGHT / 2 + 140 ))
import -window root "$output/gui_shapes.png" 2>/dev/null || true

xdotool key --clearmodifiers ctrl+s
wait_title "Formes" "Formes — $caption" "not saved"
close_window "Formes"

cp "$work/formes.pdf" "$output/gui_shapes.pdf"
qpdf --check "$work/formes.pdf" >/dev/null || fail "qpdf finds the saved file damaged"
qpdf --json=1 --json-key=pages --json-key=objects "$work/formes.pdf" >"$work/formes.json"
python3 - "$work/formes.json" <<'PY' || fail "the saved file does not hold the ink, the rectangle and the stamp"
import json, sys
data = json.load(open(sys.argv[1]))
objects = data["objects"]
def resolve(value):
    return objects.get(value, value) if isinstance(value, str) else value
def value(v):
    v = resolve(v)
    return v[2:] if isinstance(v, str) and v.startswith("u:") else v
page = resolve(data["pages"][0]["object"])
annots = [resolve(a) for a in resolve(page.get("/Annots", []))]
kinds = sorted((a.get("/Subtype"), value(a.get("/NM"))) for a in annots)
want = sorted([("/Ink", "zovazir-ovida"), ("/Square", "zovazir-ovida"), ("/FreeText", "vivedad-stamp")])
assert kinds == want, kinds
stamp = [a for a in annots if a.get("/Subtype") == "/FreeText"][0]
assert value(stamp["/Contents"]) == "APPROUVÉ", stamp["/Contents"]
print("gui_shapes:", kinds)
PY
pdftoppm -r 36 -png -singlefile "$work/formes.pdf" "$work/page"
red=$(convert "$work/page.png" -alpha off -fuzz 25% -fill black +opaque "#DC2626" -fill white -opaque "#DC2626" \
  -format "%[fx:int(mean*w*h)]" info:)
[ "$red" -gt 20 ] || fail "the rendered page shows too little red ($red pixels)"
echo "gui_shapes: ink (D), a rectangle from the Commenter menu and a stamp placed with the mouse, saved with Ctrl+S, read back with qpdf"
