#!/usr/bin/env bash
# The real program under Xvfb, driven with the mouse and keyboard as a person would: the tool
# Surligner chosen with S, a drag over a red word, Ctrl+S; the saved file, read again with qpdf,
# holds one Highlight over that word.
#   gui_highlight.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <output folder>
set -euo pipefail
program=$1
tool=$2
maker=$3
output=$4
mkdir -p "$output"

gui_name=gui_highlight
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
"$maker" "$work/mots.pdf" 2 "Surlignage" "Bonjour"

"$program" "$work/mots.pdf" &
pid=$!
"$tool" wait "Surlignage — $caption" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "Surlignage" | head -1)
xdotool windowfocus --sync "$window"
sleep 1

# Where the red word is on the screen.
import -window root "$work/before.png"
box=$(convert "$work/before.png" -alpha off -fuzz 10% -fill black +opaque "#FF0000" -format "%@" info:)
[[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no red word on the screen ($box)"
width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]} left=${BASH_REMATCH[3]} top=${BASH_REMATCH[4]}
[ "$width" -gt 50 ] && [ "$height" -gt 10 ] || fail "the red word is only $width × $height pixels"
y=$(( top + height / 2 ))

xdotool key --clearmodifiers s
sleep 0.3
# From just before the word to just after it, in small steps as a hand would.
xdotool mousemove $(( left - 8 )) "$y"
sleep 0.2
xdotool mousedown 1
for x in $(seq $(( left - 4 )) 12 $(( left + width + 8 ))); do
  xdotool mousemove "$x" "$y"
  sleep 0.02
done
xdotool mousemove $(( left + width + 8 )) "$y"
sleep 0.1
xdotool mouseup 1
"$tool" wait "Surlignage * — $caption" 10 >/dev/null || fail "the document did not change"
import -window root "$output/gui_highlight.png" 2>/dev/null || true

save_window "Surlignage"
close_window "Surlignage"

# The saved file as qpdf reads it: one annotation on page 1, a Highlight over the word (the word
# starts at x = 72 and is 48 points high from y = 600; "Page 1" above it is not covered).
cp "$work/mots.pdf" "$output/gui_highlight.pdf"
qpdf --check "$work/mots.pdf" >/dev/null || fail "qpdf finds the saved file damaged"
qpdf --json=1 --json-key=pages --json-key=objects "$work/mots.pdf" >"$work/mots.json"
python3 - "$work/mots.json" <<'PY' || fail "the saved file does not hold the highlight"
import json, sys
data = json.load(open(sys.argv[1]))
objects = data["objects"]
def resolve(value):
    return objects.get(value, value) if isinstance(value, str) else value
page = resolve(data["pages"][0]["object"])
annots = resolve(page.get("/Annots", []))
assert len(annots) == 1, f"{len(annots)} annotations"
annot = resolve(annots[0])
assert annot["/Subtype"] == "/Highlight", annot["/Subtype"]
left, bottom, right, top = (float(v) for v in resolve(annot["/Rect"]))
assert 70 <= left <= 80 and 580 <= bottom <= 605 and 200 <= right <= 300 and 625 <= top <= 660, (left, bottom, right, top)
quads = resolve(annot["/QuadPoints"])
assert quads and len(quads) % 8 == 0, quads
print(f"gui_highlight: Highlight [{left:.1f} {bottom:.1f} {right:.1f} {top:.1f}]")
PY
echo "gui_highlight: highlight made with the mouse, saved with Ctrl+S and read back with qpdf"
