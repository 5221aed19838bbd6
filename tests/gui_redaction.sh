#!/usr/bin/env bash
# The real program under Xvfb, driven with the mouse and keyboard as a person would: Caviarder
# chosen in the Outils menu, a zone dragged over a red word, Ctrl+Maj+R, Ctrl+S; the saved file,
# read with pdftotext, lacks the word and keeps the rest. Then "Aplatir annotations et formulaires"
# from the same menu makes one more change.
#   gui_redaction.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <output folder>
set -euo pipefail
program=$1
tool=$2
maker=$3
output=$4
mkdir -p "$output"

gui_name=gui_redaction
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
"$maker" "$work/mots.pdf" 2 "Caviardage" "Confidentiel"
pdftotext "$work/mots.pdf" - | grep -q Confidentiel || fail "the fixture lacks its word"

"$program" "$work/mots.pdf" &
pid=$!
"$tool" wait "Caviardage — $caption" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "Caviardage" | head -1)
xdotool windowfocus --sync "$window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT

# Rows or columns of dark pixels (text) in a part of the screen, as "start end" pairs.
# $1 screenshot, $2 crop geometry, $3 "rows" or "columns", $4 smallest gap that separates two.
runs() {
  convert "$1" -crop "$2" +repage -colorspace gray -depth 8 "$work/crop.pgm"
  python3 - "$work/crop.pgm" "$3" "$4" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
# P5 header: magic, width, height, maximum, then the samples.
parts = data.split(maxsplit=4)
width, height, pixels = int(parts[1]), int(parts[2]), parts[4]
rows = sys.argv[2] == "rows"
count = height if rows else width
dark = []
for i in range(count):
    line = (pixels[i * width:(i + 1) * width] if rows else pixels[i::width][:height])
    dark.append(min(line) < 200)  # text, also dimmed; not the light borders
gap, runs, start, last = int(sys.argv[3]), [], None, None
for i, d in enumerate(dark):
    if d:
        if start is None:
            start = i
        elif i - last > gap:
            runs.append((start, last)); start = i
        last = i
if start is not None:
    runs.append((start, last))
for a, b in runs:
    print(a, b)
PY
}

# The Outils title: the seventh word of the menu bar (Fichier, Édition, Affichage, Page,
# Commenter, Formulaire, Outils, Aide).
import -window root "$work/start.png"
mapfile -t titles < <(runs "$work/start.png" "${WIDTH}x18+${X}+$(( Y + 1 ))" columns 8)
[ "${#titles[@]}" -ge 8 ] || fail "menu bar not found (${#titles[@]} words)"
read -r a b <<<"${titles[6]}"
menu_x=$(( X + (a + b) / 2 ))
menu_left=$(( X + a + 4 ))  # inside the drop-down, clear of its border
menu_y=$(( Y + 10 ))

# Clicks the row `n` (1-based; the last with 0) of the open Outils menu.
menu_row() {
  local n=$1 row top bottom pick entries=() rows=()
  xdotool mousemove "$menu_x" "$menu_y" mousedown 1 sleep 0.1 mouseup 1
  sleep 0.6
  import -window root "$work/menu.png"
  mapfile -t rows < <(runs "$work/menu.png" "220x480+${menu_left}+$(( Y + 22 ))" rows 3)
  for row in "${rows[@]}"; do
    read -r top bottom <<<"$row"
    [ $(( bottom - top )) -ge 6 ] && entries+=("$row")  # separators are thin lines
  done
  [ "${#entries[@]}" -ge 14 ] || fail "the Outils menu shows ${#entries[@]} entries"
  pick=$(( n == 0 ? ${#entries[@]} - 1 : n - 1 ))
  read -r top bottom <<<"${entries[$pick]}"
  xdotool mousemove $(( menu_left + 40 )) $(( Y + 22 + (top + bottom) / 2 ))
  sleep 0.2
  xdotool mousedown 1 sleep 0.1 mouseup 1
  sleep 0.4
}

# Ctrl+S, then waits for the title without " *".
save() {
  xdotool key --clearmodifiers ctrl+s
  for _ in $(seq 50); do
    [ "$("$tool" title "Caviardage" 5)" = "Caviardage — $caption" ] && return 0
    sleep 0.1
  done
  fail "$1: $("$tool" title "Caviardage" 5)"
}

# Where the red word is on the screen.
box=$(convert "$work/start.png" -alpha off -fuzz 10% -fill black +opaque "#FF0000" -format "%@" info:)
[[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no red word on the screen ($box)"
width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]} left=${BASH_REMATCH[3]} top=${BASH_REMATCH[4]}

menu_row 3  # Caviarder
# From above left of the word to below right of it, in small steps as a hand would.
xdotool mousemove $(( left - 6 )) $(( top - 6 ))
sleep 0.3
xdotool mousedown 1
sleep 0.2
for step in $(seq 1 30); do
  xdotool mousemove $(( left - 6 + (width + 12) * step / 30 )) $(( top - 6 + (height + 12) * step / 30 ))
  sleep 0.02
done
sleep 0.2
xdotool mouseup 1
sleep 0.5
xdotool key --clearmodifiers ctrl+shift+r
"$tool" wait "Caviardage * — $caption" 20 >/dev/null || fail "the redaction did not change the document"
import -window root "$output/gui_redaction.png" 2>/dev/null || true

save "not saved"
cp "$work/mots.pdf" "$output/gui_redaction.pdf"
text=$(pdftotext "$work/mots.pdf" -)
grep -q "Confidentiel" <<<"$text" && fail "the redacted word is still in the saved file"
grep -q "Page 1" <<<"$text" || fail "text outside the zone went too"
grep -q "Page 2" <<<"$text" || fail "the other page lost its text"

menu_row 0  # Aplatir annotations et formulaires
"$tool" wait "Caviardage * — $caption" 20 >/dev/null || fail "flattening made no change"

save "flattened file not saved"
close_window "Caviardage"
qpdf --check "$work/mots.pdf" >/dev/null || fail "qpdf finds the flattened file damaged"
pdftotext "$work/mots.pdf" - | grep -q "Page 2" || fail "the flattened file lost its text"
echo "gui_redaction: zone from the Outils menu applied with Ctrl+Maj+R, saved, gone from pdftotext; flattened from the menu"
