#!/usr/bin/env bash
# The real program under Xvfb, driven with the mouse and keyboard as a person would: Caviarder
# chosen in the Outils menu, a zone dragged over a red word with a blue rule through it,
# Ctrl+Maj+R, Ctrl+S; the saved file, read with pdftotext, lacks the word and keeps the rest, and
# rendered by pdftoppm keeps the rule on both sides of the black box, with none of it left inside
# the box in the content. Then "Aplatir annotations et formulaires" from the same menu makes one
# more change. Last, a zone drawn just under a word's baseline leaves the word.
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
"$maker" "$work/mots.pdf" 2 "Caviardage" "Confidentiel" rule
pdftotext "$work/mots.pdf" - | grep -q Confidentiel || fail "the fixture lacks its word"

"$program" "$work/mots.pdf" &
pid=$!
"$tool" wait "Caviardage — $caption" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "Caviardage" | head -1)
xdotool windowfocus --sync "$window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT

# Where the red word is on the screen.
import -window root "$work/start.png"
box=$(convert "$work/start.png" -alpha off -fuzz 10% -fill black +opaque "#FF0000" -format "%@" info:)
[[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no red word on the screen ($box)"
width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]} left=${BASH_REMATCH[3]} top=${BASH_REMATCH[4]}

choose_menu_entry 6 2 14  # Outils, Caviarder
# From above left of the word to below right of it.
drag_screen $(( left - 6 )) $(( top - 6 )) $(( left + width + 6 )) $(( top + height + 6 ))
xdotool key --clearmodifiers ctrl+shift+r
"$tool" wait "Caviardage * — $caption" 20 >/dev/null || fail "the redaction did not change the document"
import -window root "$output/gui_redaction.png" 2>/dev/null || true

save_window "Caviardage" "not saved"
cp "$work/mots.pdf" "$output/gui_redaction.pdf"
text=$(pdftotext "$work/mots.pdf" -)
grep -q "Confidentiel" <<<"$text" && fail "the redacted word is still in the saved file"
grep -q "Page 1" <<<"$text" || fail "text outside the zone went too"
grep -q "Page 2" <<<"$text" || fail "the other page lost its text"

# The rule: blue on both sides of the black box, and its content stops at the box's edges.
pdftoppm -r 72 -f 1 -l 1 -singlefile "$work/mots.pdf" "$work/caviarde"
qpdf --qdf --object-streams=disable "$work/mots.pdf" "$work/caviarde-qdf.pdf"
python3 - "$work/caviarde.ppm" "$work/caviarde-qdf.pdf" "$(dirname "$0")/tools" <<'PY' ||
import re, sys
sys.path.insert(0, sys.argv[3])
from page_pixels import PagePixels
page = PagePixels(sys.argv[1])
at = page.at
black = [x for x in range(page.width) if at(x, 614) == (0, 0, 0)]
faults = []
if not black:
    faults.append("no black box on the rule")
else:
    left, right = min(black), max(black)
    if at(50, 614) != (0, 0, 255) or at(545, 614) != (0, 0, 255):
        faults.append(f"the rule is gone outside the box ({at(50, 614)}, {at(545, 614)})")
    # Every point the content moves or draws the rule to lies outside the box (its edges allowed),
    # and the rule now ends at both edges.
    content = open(sys.argv[2], "rb").read().decode("latin-1")
    xs = [float(x) for x in re.findall(r"([-\d.]+) 614 [ml]\b", content)]
    faults += [f"the rule reaches {x} inside the box ({left} … {right + 1})" for x in xs if left + 1 < x < right]
    if not any(abs(x - left) <= 1.5 for x in xs) or not any(abs(x - right - 1) <= 1.5 for x in xs):
        faults.append(f"the rule does not end at the box's edges: {xs}")
print("\n".join(faults))
sys.exit(1 if faults else 0)
PY
  fail "the rule was not cut at the zone's edges"

choose_menu_entry 6 -1 14  # Outils, Aplatir annotations et formulaires
"$tool" wait "Caviardage * — $caption" 20 >/dev/null || fail "flattening made no change"

save_window "Caviardage" "flattened file not saved"
close_window "Caviardage"
qpdf --check "$work/mots.pdf" >/dev/null || fail "qpdf finds the flattened file damaged"
pdftotext "$work/mots.pdf" - | grep -q "Page 2" || fail "the flattened file lost its text"
# A zone from 3 pixels (1.5 to 3 points, by the zoom) under the bottom of a red word of 48 points
# without descenders: the word's ink stays clear of it, its font box (down to the font's descent,
# 14 points under the baseline) does not. The word stays.
"$maker" "$work/bord.pdf" 1 "Bord" "Confidentiel"
open_window "$work/bord.pdf" Bord
import -window root "$work/bord.png"
box=$(convert "$work/bord.png" -alpha off -fuzz 10% -fill black +opaque "#FF0000" -format "%@" info:)
[[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no red word on the screen ($box)"
width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]} left=${BASH_REMATCH[3]} top=${BASH_REMATCH[4]}
choose_menu_entry 6 2 14  # Outils, Caviarder
drag_screen $(( left - 6 )) $(( top + height + 3 )) $(( left + width + 6 )) $(( top + height + 12 ))
xdotool key --clearmodifiers ctrl+shift+r
wait_title Bord "Bord * — $caption" "the zone under the word was not applied"
save_window Bord "the file with the zone under the word was not saved"
close_window Bord
pdftotext "$work/bord.pdf" - | grep -q Confidentiel || fail "a zone under the baseline took the word above it"

echo "gui_redaction: zone from the Outils menu applied with Ctrl+Maj+R, saved, gone from pdftotext, the rule under it cut at its edges; flattened from the menu; a zone under a word's baseline left the word"
