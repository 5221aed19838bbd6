#!/usr/bin/env bash
# The real program under Xvfb, driven with the keyboard: Ctrl+F, a word typed in the search field
# and Enter show its one hit, on page 3 of 4, which becomes the current page; Échap leaves the
# field, Ctrl+Maj+Droite turns the current page and Ctrl+S saves. qpdf finds page 3 alone turned.
#   gui_search.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <output folder>
set -euo pipefail
[ -n "${ZOXA_GUI_TRACE:-}" ] && set -x
program=$1
tool=$2
maker=$3
output=$4
mkdir -p "$output"

gui_name=gui_search
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
"$maker" "$work/recherche.pdf" 4 "Recherche"

"$program" "$work/recherche.pdf" &
pid=$!
"$tool" wait "Recherche — $caption" 30 >/dev/null || fail "no window"
windows=$(xdotool search --name "Recherche")
window=${windows%%$'\n'*}
xdotool windowfocus --sync "$window"
sleep 1

xdotool key --clearmodifiers ctrl+f
sleep 0.5
xdotool type --delay 50 "Page 3"
sleep 0.2
xdotool key --clearmodifiers Return
sleep 1
import -window root "$output/gui_search.png" 2>/dev/null || true
xdotool key --clearmodifiers Escape
sleep 0.3
xdotool key --clearmodifiers ctrl+shift+Right
"$tool" wait "Recherche * — $caption" 10 >/dev/null || fail "no page was turned"

save_window "Recherche"
close_window "Recherche"

cp "$work/recherche.pdf" "$output/gui_search.pdf"
qpdf --check "$work/recherche.pdf" >/dev/null || fail "qpdf finds the saved file damaged"
qpdf --json=1 --json-key=pages "$work/recherche.pdf" >"$work/pages.json"
qpdf --json=1 --json-key=objects "$work/recherche.pdf" >"$work/objects.json"
python3 - "$work/pages.json" "$work/objects.json" <<'PY' || fail "the page turned is not the page of the hit"
import json, sys
pages = json.load(open(sys.argv[1]))["pages"]
objects = json.load(open(sys.argv[2]))["objects"]
turns = [objects[page["object"]].get("/Rotate", 0) for page in pages]
assert turns == [0, 0, 90, 0], turns
print("gui_search: page rotations", turns)
PY
echo "gui_search: the hit of a typed search became the current page"
