#!/usr/bin/env bash
# The page's context menu in the real program under Xvfb: an ink stroke drawn with the tool Encre
# (key D) is selected; a right click on the page offers the element and annotation rows, and
# "Supprimer l'annotation" removes it; a second right click, with nothing selected, shows the eight
# rows of the view and page groups, and "Faire pivoter à droite" turns the page. Ctrl+S; qpdf reads
# a turned page without annotations.
#   gui_page_menu.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <output folder>
set -euo pipefail
[ -n "${ZOXA_GUI_TRACE:-}" ] && set -x
program=$1
tool=$2
maker=$3
output=$4
mkdir -p "$output"

gui_name=gui_page_menu
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
mkdir -p "$VIVEDAD_CONFIG_DIR"
"$maker" "$work/menu.pdf" 1 "Menu de page"

"$program" "$work/menu.pdf" &
pid=$!
"$tool" wait "Menu de page — $caption" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "Menu de page" | head -1)
xdotool windowfocus --sync "$window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT

# Right-clicks the page at (x, y) of the window, expects `count` rows and clicks row `n` (1-based).
menu_row() {
  local x=$1 y=$2 count=$3 n=$4 top bottom entries=()
  xdotool mousemove $(( X + x )) $(( Y + y ))
  sleep 0.2
  xdotool click 3
  sleep 0.6
  import -window root "$work/menu.png"
  # The menu opens below and right of the pointer; its texts start a few points in.
  mapfile -t entries < <(menu_entries "$work/menu.png" "150x$(( count * 26 + 40 ))+$(( X + x + 30 ))+$(( Y + y + 2 ))")
  [ "${#entries[@]}" -ge "$count" ] || fail "the page menu shows ${#entries[@]} rows, not $count"
  read -r top bottom <<<"${entries[$(( n - 1 ))]}"
  xdotool mousemove $(( X + x + 60 )) $(( Y + y + 2 + (top + bottom) / 2 ))
  sleep 0.2
  xdotool mousedown 1 sleep 0.1 mouseup 1
  sleep 0.5
}

# An ink stroke, selected once drawn.
xdotool key --clearmodifiers d
sleep 0.3
x0=$(( WIDTH / 2 - 160 )) y0=$(( HEIGHT / 2 - 160 ))
xdotool mousemove $(( X + x0 )) $(( Y + y0 ))
sleep 0.3
xdotool mousedown 1
for step in $(seq 1 20); do
  xdotool mousemove $(( X + x0 + 6 * step )) $(( Y + y0 + 3 * step ))
  sleep 0.02
done
xdotool mouseup 1
sleep 0.5
wait_title "Menu de page" "Menu de page * — $caption" "the ink stroke was not added"

# Copier, Couper, Copier le texte de l'annotation, Supprimer l'annotation, then the view and page
# groups: the fourth row deletes the stroke.
menu_row $(( WIDTH / 2 + 40 )) $(( HEIGHT / 2 + 60 )) 12 4
import -window root "$output/gui_page_menu.png" 2>/dev/null || true
# Nothing selected now: Pleine largeur, Page entière, Zoom 100 %, Extraire cette page…, Copier le
# texte de la page, Ajouter un signet ici…, Faire pivoter à droite, Faire pivoter à gauche.
menu_row $(( WIDTH / 2 + 40 )) $(( HEIGHT / 2 + 60 )) 8 7

xdotool key --clearmodifiers ctrl+s
wait_title "Menu de page" "Menu de page — $caption" "not saved"
close_window "Menu de page"

cp "$work/menu.pdf" "$output/gui_page_menu.pdf"
qpdf --json=1 --json-key=pages --json-key=objects "$work/menu.pdf" >"$work/menu.json"
python3 - "$work/menu.json" <<'PY' || fail "the saved page is not turned without annotations"
import json, sys
data = json.load(open(sys.argv[1]))
objects = data["objects"]
def resolve(value):
    return objects.get(value, value) if isinstance(value, str) else value
page = resolve(data["pages"][0]["object"])
assert resolve(page.get("/Annots", [])) == [], page.get("/Annots")
assert page.get("/Rotate") == 90, page.get("/Rotate")
print("gui_page_menu: /Rotate", page.get("/Rotate"), "no annotation")
PY
echo "gui_page_menu: the page menu deleted the selected stroke and turned the page; saved with Ctrl+S"
