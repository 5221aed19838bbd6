#!/usr/bin/env bash
# The real program under Xvfb, driven with the mouse and keyboard as a person would: Ctrl+P on an
# eight-page document, "Livret (recto verso)", "Enregistrer le PDF d'impression…", a name typed
# in the file dialog; the saved file holds the booklet: four landscape A4 faces, pages 8 and 1 on
# the first, read back with pdftotext.
#   gui_print.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <toolbar_probe> <output folder>
set -euo pipefail
[ -n "${ZOXA_GUI_TRACE:-}" ] && set -x
program=$1
tool=$2
maker=$3
probe=$4
output=$5
mkdir -p "$output"

gui_name=gui_print
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
# No print server here: the dialog reports that no printer was found and still saves the PDF.
export CUPS_SERVER=/nonexistent/cups.sock
"$maker" "$work/livre.pdf" 8 "Livret"

"$program" "$work/livre.pdf" &
pid=$!
"$tool" wait "Livret — $caption" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "Livret" | head -1)
xdotool windowfocus --sync "$window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"

probed=$("$probe" "$WIDTH" "$HEIGHT" "--open=$work/livre.pdf" --dialog=print "text:Livret (recto verso)") ||
  fail "the print dialog is not drawn"
read -r booklet_x booklet_y <<<"$(echo $probed)"
probed=$("$probe" "$WIDTH" "$HEIGHT" "--open=$work/livre.pdf" --dialog=print --booklet \
  "text:Enregistrer le PDF d'impression…") || fail "the booklet settings are not drawn"
read -r save_x save_y <<<"$(echo $probed)"
xdotool key --clearmodifiers ctrl+p
"$tool" wait "Livret — $caption" 5 >/dev/null
sleep 1
click "$booklet_x" "$booklet_y" 1 0.6
sleep 1
import -window root "$output/gui_print_dialog.png" 2>/dev/null || true
click "$save_x" "$save_y" 1 0.6
"$tool" wait "Enregistrer le PDF d'impression" 20 >/dev/null || fail "no file dialog"
xdotool windowfocus --sync "$(xdotool search --name "Enregistrer le PDF d'impression" | head -1)"
sleep 0.3
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "$work/livret-impression.pdf"
sleep 0.5
xdotool key Return
for _ in $(seq 100); do
  [ -s "$work/livret-impression.pdf" ] && break
  sleep 0.1
done
[ -s "$work/livret-impression.pdf" ] || fail "the print-ready PDF was not written"
close_window "Livret"

cp "$work/livret-impression.pdf" "$output/gui_print.pdf"
info=$(pdfinfo "$work/livret-impression.pdf")
grep -q "^Pages: *4$" <<<"$info" || fail "the booklet does not have four faces: $info"
grep -Eq "^Page size: *841.8[0-9]* x 595.2[0-9]* pts" <<<"$info" || fail "the faces are not landscape A4: $info"
# The first face: page 8 on the left, page 1 on the right.
first=$(pdftotext -f 1 -l 1 -layout "$work/livret-impression.pdf" - | tr -s ' ')
grep -Eq "8.*1|Page 8.*Page 1" <<<"$first" || fail "the first face does not hold pages 8 and 1: $first"
echo "gui_print: booklet saved from Ctrl+P as four landscape faces, 8 | 1 first"
