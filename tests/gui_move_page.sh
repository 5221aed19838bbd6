#!/usr/bin/env bash
# The real program under Xvfb: page 1 moved down twice with "Déplacer la page vers le bas" from the
# Page menu, then Ctrl+S; the saved file has the first page's text on page 3.
#   gui_move_page.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <output folder>
set -euo pipefail
program=$1
tool=$2
maker=$3
output=$4
mkdir -p "$output"

gui_name=gui_move_page
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config

"$maker" "$work/pages.pdf" 3 "Trois pages"
"$program" "$work/pages.pdf" &
pid=$!
"$tool" wait "Trois pages — $caption" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "Trois pages — $caption" | head -1)
xdotool windowfocus --sync "$window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT

# Rows or columns of dark pixels in a part of a screenshot, as "start end" pairs.
# $1 screenshot, $2 crop geometry, $3 "rows" or "columns", $4 smallest gap that separates two.
runs() {
  convert "$1" -crop "$2" +repage -colorspace gray -depth 8 "$work/crop.pgm"
  python3 - "$work/crop.pgm" "$3" "$4" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
width, height, pixels = int(parts[1]), int(parts[2]), parts[4]
rows = sys.argv[2] == "rows"
count = height if rows else width
dark = [min(pixels[i * width:(i + 1) * width] if rows else pixels[i::width][:height]) < 200 for i in range(count)]
gap, found, start, last = int(sys.argv[3]), [], None, None
for i, d in enumerate(dark):
    if d:
        if start is None:
            start = i
        elif i - last > gap:
            found.append((start, last)); start = i
        last = i
if start is not None:
    found.append((start, last))
for a, b in found:
    print(a, b)
PY
}

# The Page title: the fourth word of the menu bar.
import -window root "$work/start.png"
mapfile -t titles < <(runs "$work/start.png" "${WIDTH}x18+${X}+$(( Y + 1 ))" columns 8)
[ "${#titles[@]}" -ge 8 ] || fail "menu bar not found (${#titles[@]} words)"
read -r a b <<<"${titles[3]}"
menu_x=$(( X + (a + b) / 2 ))
menu_left=$(( X + a + 4 ))
menu_y=$(( Y + 10 ))

# Opens the Page menu and clicks its row `n` (1-based, separators not counted).
page_menu_row() {
  local n=$1 row top bottom entries=() rows=()
  xdotool mousemove "$menu_x" "$menu_y" mousedown 1 sleep 0.1 mouseup 1
  sleep 0.6
  import -window root "$work/menu.png"
  mapfile -t rows < <(runs "$work/menu.png" "260x360+${menu_left}+$(( Y + 22 ))" rows 3)
  for row in "${rows[@]}"; do
    read -r top bottom <<<"$row"
    [ $(( bottom - top )) -ge 6 ] && entries+=("$row")  # separators are thin lines
  done
  [ "${#entries[@]}" -ge "$n" ] || fail "the Page menu shows ${#entries[@]} entries"
  read -r top bottom <<<"${entries[$(( n - 1 ))]}"
  xdotool mousemove $(( menu_left + 40 )) $(( Y + 22 + (top + bottom) / 2 ))
  sleep 0.2
  xdotool mousedown 1 sleep 0.1 mouseup 1
  sleep 0.6
}

# Pivoter à droite, Pivoter à gauche, Recadrer la page…, Insérer une page blanche A4, Dupliquer
# la page, Déplacer la page vers le haut, Déplacer la page vers le bas.
page_menu_row 7
"$tool" wait "Trois pages * — $caption" 10 >/dev/null || fail "the first move changed nothing"
page_menu_row 7
xdotool key --clearmodifiers ctrl+s
for _ in $(seq 50); do
  [ "$("$tool" title "Trois pages" 5)" = "Trois pages — $caption" ] && break
  sleep 0.1
done
[ "$("$tool" title "Trois pages" 5)" = "Trois pages — $caption" ] || fail "not saved"

order=""
for page in 1 2 3; do
  text=$(pdftotext -f "$page" -l "$page" "$work/pages.pdf" - | tr -d '\f' | xargs)
  order="$order${order:+, }$text"
done
[ "$order" = "Page 2, Page 3, Page 1" ] || fail "page 1 moved down twice gives: $order"
close_window "Trois pages"
echo "gui_move_page: page 1 moved down twice is page 3 in the saved file"
