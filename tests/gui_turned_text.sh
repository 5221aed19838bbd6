#!/usr/bin/env bash
# Text placed on a page turned by /Rotate, as a person would: Ajouter texte (its toolbar button)
# and Texte libre (X), a click, a few words, Ctrl+Entrée, Ctrl+S. Poppler's render of the saved
# page shows each line upright, starting where it was clicked.
#   gui_turned_text.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <toolbar_probe> <output folder>
set -euo pipefail
program=$1
tool=$2
maker=$3
probe=$4
output=$5
mkdir -p "$output"

gui_name=gui_turned_text
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config

"$maker" "$work/droit.pdf" 1 "Tournee"
qpdf "$work/droit.pdf" --rotate=+90 "$work/tournee.pdf"
open_window "$work/tournee.pdf" "Tournee"

# Where the window shows the text button and two points of the page (fractions of the page as it
# shows, from its top-left corner), from the program's own layout.
read -r plus_x plus_y first_x first_y second_x second_y < <("$probe" "$WIDTH" "$HEIGHT" "--open=$work/tournee.pdf" \
  text-plus page:0.15,0.2 page:0.15,0.6 | tr '\n' ' '; echo)
[ -n "${second_y:-}" ] || fail "the probe found no page"
place_text() {  # <x> <y> <words>
  xdotool mousemove $(( X + $1 )) $(( Y + $2 ))
  sleep 0.3
  xdotool click 1
  sleep 0.6
  xdotool type --delay 60 "$3"
  sleep 0.3
  xdotool key --clearmodifiers ctrl+Return
  sleep 0.8
}
xdotool mousemove $(( X + plus_x )) $(( Y + plus_y ))
sleep 0.3
xdotool click 1
sleep 0.3
place_text "$first_x" "$first_y" "Texte droit"
xdotool key --clearmodifiers x
sleep 0.3
place_text "$second_x" "$second_y" "Boite droite"
import -window root "$output/gui_turned_text.png" 2>/dev/null || true
save_window "Tournee" "the text was not saved"
close_window "Tournee"

words=$(pdftotext "$work/tournee.pdf" - | tr '\n' ' ')
[[ "$words" == *"Texte droit"* ]] || fail "Ajouter texte wrote '$words'"
boxes=$(qpdf --qdf --object-streams=disable "$work/tournee.pdf" - | grep -ac '/Subtype /FreeText' || true)
[ "$boxes" -eq 1 ] || fail "$boxes text boxes after Texte libre"

# The page as poppler shows it, one pixel a point: below each clicked point, a line of ink wider
# than high that starts there.
pdftoppm -r 72 -singlefile "$work/tournee.pdf" "$work/shown"
python3 - "$work/shown.ppm" 0.15 0.2 0.15 0.6 <<'PY' || fail "the text does not read upright where it was placed"
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
width, height, pixels = int(parts[1]), int(parts[2]), parts[4]
def dark(x, y):
    i = (y * width + x) * 3
    return pixels[i] + pixels[i + 1] + pixels[i + 2] < 3 * 128
ok = True
for fx, fy in zip(map(float, sys.argv[2::2]), map(float, sys.argv[3::2])):
    x0, y0 = int(fx * width), int(fy * height)
    found = [(x, y) for y in range(max(0, y0 - 10), min(height, y0 + 40))
             for x in range(max(0, x0 - 10), min(width, x0 + 220)) if dark(x, y)]
    if not found:
        print(f"no ink near ({x0}, {y0})", file=sys.stderr); ok = False; continue
    xs, ys = [p[0] for p in found], [p[1] for p in found]
    w, h = max(xs) - min(xs), max(ys) - min(ys)
    print(f"ink at ({x0}, {y0}): {min(xs)}..{max(xs)} x {min(ys)}..{max(ys)}", file=sys.stderr)
    if w < 3 * h or abs(min(xs) - x0) > 8:
        ok = False
sys.exit(0 if ok else 1)
PY
echo "gui_turned_text: Ajouter texte and Texte libre read upright where placed on a page turned by /Rotate"
