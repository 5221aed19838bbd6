#!/usr/bin/env bash
# The real program under Xvfb, driven with the keyboard as a person would: Ctrl+P on a five-page
# document, a click in the page field and "2-4" typed a key at a time; the dialog then shows
# "Face 1 / 3" under its preview and "Feuilles utilisées : 3", read from a screenshot with
# tesseract, not the figures of the text as it was one key before.
#   gui_print_pages.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <toolbar_probe> <output folder>
set -euo pipefail
[ -n "${ZOXA_GUI_TRACE:-}" ] && set -x
program=$1
tool=$2
maker=$3
probe=$4
output=$5
mkdir -p "$output"

gui_name=gui_print_pages
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
export CUPS_SERVER=/nonexistent/cups.sock
"$maker" "$work/cinq.pdf" 5 "Cinq"

open_window "$work/cinq.pdf" "Cinq"

probed=$("$probe" "$WIDTH" "$HEIGHT" "--open=$work/cinq.pdf" --dialog=print "text:ex. 1-3, 7, 10-" \
  "text:Face 1 / 5" "text:Feuilles utilisées : 5") || fail "the print dialog is not drawn"
read -r field_x field_y face_x face_y sheets_x sheets_y <<<"$(echo $probed)"

# The text drawn around (x, y) of the window in a band `$3` wide, read by tesseract from a crop of
# the screen made four times larger; without its spaces, which it does not always see.
read_text() {
  import -window root -crop "$3x28+$(( X + $1 - $3 / 2 ))+$(( Y + $2 - 14 ))" +repage -resize 400% \
    -colorspace gray "$work/crop.png"
  tesseract "$work/crop.png" - --psm 7 -l fra 2>/dev/null | tr -d ' \n'
}

# Waits up to five seconds for read_text to read `$4` (amid what lies beside it) at (`$1`, `$2`) in a band `$3` wide, or a
# line or two lower: the printer search's answer in the left column can take more lines than in
# the probe's frames. Sets `shift` to how much lower it was; fails with `$5` and what it read.
shift=0
wait_text() {
  local seen dy
  for _ in $(seq 10); do
    for dy in 0 18 36 -18; do
      seen=$(read_text "$1" $(( $2 + dy )) "$3")
      if [[ "$seen" == *"$4"* ]]; then
        shift=$dy
        return 0
      fi
    done
    sleep 0.3
  done
  fail "$5: $seen"
}

xdotool key --clearmodifiers ctrl+p
wait_text "$face_x" "$face_y" 72 "Face1/5" "the preview does not show the five faces"
# The printer search has answered by the time its answer is read: the left column stays as it is.
sleep 1
wait_text "$sheets_x" "$sheets_y" 170 "Feuillesutilisées:5" "the dialog does not count five sheets"
click "$field_x" $(( field_y + shift ))
for key in 2 minus 4; do
  xdotool key --clearmodifiers "$key"
  sleep 0.3
done
import -window root "$output/gui_print_pages.png" 2>/dev/null || true
wait_text "$face_x" "$face_y" 72 "Face1/3" "after 2-4 the preview reads"
wait_text "$sheets_x" "$sheets_y" 170 "Feuillesutilisées:3" "after 2-4 the sheets read"
xdotool key Escape
sleep 0.5
close_window "Cinq"
echo "gui_print_pages: 2-4 typed, the preview shows Face 1 / 3 beside 3 sheets"
