#!/usr/bin/env bash
# The real program under Xvfb, driven with the mouse and keyboard: the Signets tab of the left
# panel, a right click on the bookmark "Deux", "Ajouter un sous-signet…", a title typed in the
# bookmark dialog, "Ajouter", Ctrl+S; qpdf reads the new bookmark back under "Deux".
#   gui_bookmarks.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <toolbar_probe> <output folder>
set -euo pipefail
[ -n "${ZOXA_GUI_TRACE:-}" ] && set -x
program=$1
tool=$2
maker=$3
probe=$4
output=$5
mkdir -p "$output"

gui_name=gui_bookmarks
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
"$maker" "$work/livre.pdf" outline "Livre"

"$program" "$work/livre.pdf" &
pid=$!
"$tool" wait "Livre — $caption" 30 >/dev/null || fail "no window"
windows=$(xdotool search --name "Livre")
window=${windows%%$'\n'*}
xdotool windowfocus --sync "$window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"

# Where the window draws the tab, the row and the dialog's controls, from the program's own layout.
probed=$("$probe" "$WIDTH" "$HEIGHT" "--open=$work/livre.pdf" --outline text:Signets text:Deux) ||
  fail "the outline is not drawn"
read -r tab_x tab_y row_x row_y <<<"$(echo $probed)"
probed=$("$probe" "$WIDTH" "$HEIGHT" "--open=$work/livre.pdf" --sub-bookmark=Deux "text:Le signet mène" text:Ajouter) ||
  fail "the bookmark dialog is not drawn"
read -r line_x line_y add_x add_y <<<"$(echo $probed)"
click "$tab_x" "$tab_y"
click "$row_x" "$row_y" 3
# The menu opens at the pointer; its one entry is its first row.
click $(( row_x + 40 )) $(( row_y + 16 ))
# The title field lies under the line naming the page, above the buttons.
click "$line_x" $(( (line_y + add_y) / 2 ))
# The proposed title ("Page 1") erased from the end.
xdotool key --clearmodifiers End
xdotool key --clearmodifiers --delay 150 $(printf 'BackSpace %.0s' $(seq 10))
xdotool type --delay 50 "Deux-un"
sleep 0.3
import -window root "$output/gui_bookmarks_dialog.png" 2>/dev/null || true
click "$add_x" "$add_y"
"$tool" wait "Livre * — $caption" 10 >/dev/null || fail "no bookmark was added"
import -window root "$output/gui_bookmarks.png" 2>/dev/null || true

save_window "Livre"
close_window "Livre"

cp "$work/livre.pdf" "$output/gui_bookmarks.pdf"
qpdf --check "$work/livre.pdf" >/dev/null || fail "qpdf finds the saved file damaged"
qpdf --json=1 --json-key=outlines "$work/livre.pdf" >"$work/livre.json"
python3 - "$work/livre.json" <<'PY' || fail "the saved file does not hold the sub-bookmark under Deux"
import json, sys
outlines = json.load(open(sys.argv[1]))["outlines"]
titles = [item["title"] for item in outlines]
assert titles == ["Un", "Deux"], titles
kids = [kid["title"] for kid in outlines[1]["kids"]]
assert kids == ["Deux-un"], kids
assert [kid["title"] for kid in outlines[0]["kids"]] == ["Un-un"], outlines[0]
print("gui_bookmarks: Deux >", kids)
PY
echo "gui_bookmarks: sub-bookmark added from a row's menu, saved with Ctrl+S and read back with qpdf"
