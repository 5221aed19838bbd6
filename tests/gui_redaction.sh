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

# Where the red word is on the screen.
import -window root "$work/start.png"
box=$(convert "$work/start.png" -alpha off -fuzz 10% -fill black +opaque "#FF0000" -format "%@" info:)
[[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no red word on the screen ($box)"
width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]} left=${BASH_REMATCH[3]} top=${BASH_REMATCH[4]}

choose_menu_entry 6 2 14  # Outils, Caviarder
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

save_window "Caviardage" "not saved"
cp "$work/mots.pdf" "$output/gui_redaction.pdf"
text=$(pdftotext "$work/mots.pdf" -)
grep -q "Confidentiel" <<<"$text" && fail "the redacted word is still in the saved file"
grep -q "Page 1" <<<"$text" || fail "text outside the zone went too"
grep -q "Page 2" <<<"$text" || fail "the other page lost its text"

choose_menu_entry 6 -1 14  # Outils, Aplatir annotations et formulaires
"$tool" wait "Caviardage * — $caption" 20 >/dev/null || fail "flattening made no change"

save_window "Caviardage" "flattened file not saved"
close_window "Caviardage"
qpdf --check "$work/mots.pdf" >/dev/null || fail "qpdf finds the flattened file damaged"
pdftotext "$work/mots.pdf" - | grep -q "Page 2" || fail "the flattened file lost its text"
echo "gui_redaction: zone from the Outils menu applied with Ctrl+Maj+R, saved, gone from pdftotext; flattened from the menu"
