#!/usr/bin/env bash
# Redaction on a real 1,321-page manual (pgfmanual.pdf of Debian's texlive-pictures-doc; skipped
# without it) in the real program under Xvfb: a zone dragged with the Caviarder tool over the red
# option name at the top of page 182, then Outils › Appliquer les caviardages. While the work runs,
# the window keeps drawing (two screenshots a second apart differ in the progress window, and the
# title is unchanged); then the title marks the change, Ctrl+S saves, and the saved file, read by qpdf,
# mutool and pdftotext, keeps its pages and outline and lacks only the zone's words. The same on
# the 3 pages around it extracted by `qpdf --pages`.
#   gui_redaction_progress.sh <pdf-zoxa> <x11_window tool> <output folder>
set -euo pipefail
program=$1
tool=$2
output=$3
mkdir -p "$output"

manual=/usr/share/doc/texlive-doc/generic/pgf/pgfmanual.pdf
if [ ! -f "$manual" ]; then
  echo "gui_redaction_progress: $manual missing (apt-get install texlive-pictures-doc), skipped"
  exit 0
fi

gui_name=gui_redaction_progress
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
cp "$manual" "$work/pgfmanual.pdf"

# How many pixels differ between two screenshots in a part of the screen (a crop geometry).
pixels_changed() {
  convert "$1" -crop "$3" +repage "$work/before-part.png"
  convert "$2" -crop "$3" +repage "$work/after-part.png"
  local count
  count=$(compare -metric AE "$work/before-part.png" "$work/after-part.png" null: 2>&1 || true)
  echo "${count%% *}"
}
outline_before=$(mutool show "$work/pgfmanual.pdf" outline | wc -l)

VIVEDAD_INITIAL_PAGE=182 open_window "$work/pgfmanual.pdf" pgfmanual.pdf 60
xdotool key --clearmodifiers ctrl+0  # the whole page in view
sleep 5  # the opening's normalisation of the whole file runs meanwhile

# The page view's dark red pixels (the manual's option names; not the tool colour nor the
# thumbnails): the page view lies right of the left panel, between the bars.
red_rows() {
  view_left=$(( X + 220 )) view_top=$(( Y + 110 ))
  convert "$1" -crop $(( WIDTH - 260 ))x$(( HEIGHT - 160 ))+${view_left}+${view_top} +repage -alpha off \
    -depth 8 "$work/view.ppm"
}

# The first band of dark red rows (a few pixels apart at most), as "left top right bottom".
find_band=$(cat <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
width, height, pixels = int(parts[1]), int(parts[2]), parts[4]
def red(x, y):
    r, g, b = pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]
    return r >= 140 and g <= 90 and b <= 90
rows = [y for y in range(height) if any(red(x, y) for x in range(width))]
if not rows:
    sys.exit(1)
top = bottom = rows[0]
for y in rows[1:]:
    if y - bottom > 3:
        break
    bottom = y
columns = [x for x in range(width) if any(red(x, y) for y in range(top, bottom + 1))]
print(min(columns), top, max(columns), bottom)
PY
)

import -window root "$work/start.png"
red_rows "$work/start.png"
band=$(python3 - "$work/view.ppm" <<<"$find_band") || fail "no red text on the screen"
read -r left top right bottom <<<"$band"
left=$(( left + view_left )) right=$(( right + view_left )) top=$(( top + view_top )) bottom=$(( bottom + view_top ))

choose_menu_entry 6 2 14  # Outils, Caviarder
drag_screen $(( left - 6 )) $(( top - 2 )) $(( right + 6 )) $(( bottom + 2 ))

choose_menu_entry 6 5 14  # Outils, Appliquer les caviardages
sleep 0.2
import -window root "$output/gui_redaction_progress.png"
sleep 1.5
import -window root "$work/later.png"
[ "$("$tool" title pgfmanual.pdf 5)" = "pgfmanual.pdf — $caption" ] ||
  fail "the redaction ended before the window could be watched at work"
# The window's middle, where the progress window is: its time and its bar moved between the two.
changed=$(pixels_changed "$output/gui_redaction_progress.png" "$work/later.png" \
  400x160+$(( X + WIDTH / 2 - 200 ))+$(( Y + HEIGHT / 2 - 80 )))
[ "$changed" -gt 0 ] || fail "the window did not draw during the redaction"
# The Outils menu closed when its entry was clicked: where it was open, the screen changed.
mapfile -t titles < <(runs "$work/menu_bar.png" "${WIDTH}x18+${X}+$(( Y + 1 ))" columns 8)
read -r outils_left _ <<<"${titles[6]}"
menu=$(pixels_changed "$work/menu_open.png" "$work/later.png" 220x300+$(( X + outils_left + 4 ))+$(( Y + 22 )))
[ "$menu" -gt 1000 ] || fail "the Outils menu stayed open during the redaction"

wait_title pgfmanual.pdf "pgfmanual.pdf * — $caption" "the redaction did not change the document" 1800
xdotool key --clearmodifiers ctrl+s  # a sanitised build takes a while over the whole manual
wait_title pgfmanual.pdf "pgfmanual.pdf — $caption" "the redacted manual was not saved" 1800
close_window pgfmanual.pdf

saved=$work/pgfmanual.pdf
cp "$saved" "$output/gui_redaction_progress.pdf"
[ "$(pdfinfo "$saved" | awk '/^Pages:/ {print $2}')" = 1321 ] || fail "the saved manual lost pages"
qpdf --check "$saved" >/dev/null || fail "qpdf finds the saved manual damaged"
[ "$(mutool show "$saved" outline | wc -l)" = "$outline_before" ] || fail "the saved manual lost outline entries"
text=$(pdftotext -f 182 -l 182 "$saved" -)
grep -q "/tikz/path" <<<"$text" && fail "the redacted option name is still on page 182"
grep -q "When this option is given" <<<"$text" || fail "the line under the zone went too"
grep -q "(no default)" <<<"$text" || fail "the words beside the zone went too"
pdftotext -f 183 -l 183 "$saved" - | grep -q . || fail "page 183 lost its text"
# Pages 181-183 extracted by qpdf, whose object streams hold null objects that MuPDF alone
# refuses: the same zone is applied.
qpdf "$manual" --pages "$manual" 181-183 -- "$work/extrait.pdf"
VIVEDAD_INITIAL_PAGE=2 open_window "$work/extrait.pdf" extrait.pdf
xdotool key --clearmodifiers ctrl+0
sleep 1
import -window root "$work/extrait.png"
red_rows "$work/extrait.png"
band=$(python3 - "$work/view.ppm" <<<"$find_band") || fail "no red text on page 2 of the extract"
read -r left top right bottom <<<"$band"
left=$(( left + view_left )) right=$(( right + view_left )) top=$(( top + view_top )) bottom=$(( bottom + view_top ))
choose_menu_entry 6 2 14  # Outils, Caviarder
drag_screen $(( left - 6 )) $(( top - 2 )) $(( right + 6 )) $(( bottom + 2 ))
xdotool key --clearmodifiers ctrl+shift+r
wait_title extrait.pdf "extrait.pdf * — $caption" "the extract was not redacted" 600
save_window extrait.pdf "the redacted extract was not saved"
close_window extrait.pdf
text=$(pdftotext -f 2 -l 2 "$work/extrait.pdf" -)
grep -q "/tikz/path" <<<"$text" && fail "the option name is still in the extract"
grep -q "When this option is given" <<<"$text" || fail "the extract lost the line under the zone"

echo "gui_redaction_progress: page 182 of the manual redacted with the window drawing meanwhile (menu gone: $menu px changed), saved with 1321 pages and the outline"
