#!/usr/bin/env bash
# Typing another script into a paragraph in the real program under Xvfb: Greek typed in the
# editor is drawn with its own letters (the editor's picture differs from the one of as many
# question marks), and a character no installed font has is refused at Ctrl+Entrée with the editor
# left open on the text as typed: erasing that character and validating again writes the Greek,
# which the saved file holds.
#   gui_text_scripts.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <output folder>
set -euo pipefail
program=$1
tool=$2
maker=$3
output=$4
mkdir -p "$output"

gui_name=gui_text_scripts
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
"$maker" "$work/ecritures.pdf" paragraph "Ecritures"

open_window "$work/ecritures.pdf" "Ecritures"
xdotool key --clearmodifiers e
sleep 0.3
read -r line_x line_y < <(red_centre)
xdotool mousemove "$line_x" "$line_y"
sleep 0.3
xdotool click 1
sleep 0.6

# Types the characters of `$1` one at a time. Characters that are not on the keys are lent a
# spare key that xdotool takes back half its delay after the release: the delay must outlast a
# slow (sanitised) program's frame, which builds a new script's glyphs into its fonts.
type_slowly() {
  local text=$1 i
  for (( i = 0; i < ${#text}; i++ )); do
    xdotool type --delay 1600 "${text:i:1}"
    sleep 0.2
  done
}

# The editor's text as the screen shows it: a band of the page around the line.
editor_picture() {
  sleep 0.8  # the faces asked for are built between frames
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "500x60+$(( line_x - 120 ))+$(( line_y - 40 ))" +repage "$1"
}

xdotool key --clearmodifiers ctrl+a
xdotool type --delay 200 "?????"
editor_picture "$output/gui_text_scripts_marks.png"
xdotool key --clearmodifiers ctrl+a
type_slowly "Ωμέγα"
editor_picture "$output/gui_text_scripts_greek.png"
differing=$(compare -metric AE -fuzz 10% "$output/gui_text_scripts_marks.png" "$output/gui_text_scripts_greek.png" null: 2>&1 || true)
[ "${differing%%.*}" -gt 200 ] || fail "the Greek letters look like question marks ($differing pixels differ)"

# U+0F00 is in no installed font: refused, and the editor keeps the text.
type_slowly " ༀ"
sleep 0.3
xdotool key --clearmodifiers ctrl+Return
sleep 1
import -window root "$output/gui_text_scripts_refused.png"
xdotool key --clearmodifiers Escape
sleep 0.6
import -window root "$output/gui_text_scripts_reopened.png"
wait_title "Ecritures" "Ecritures — $caption" "the refused edit changed the document"
xdotool key --clearmodifiers BackSpace BackSpace
sleep 0.3
xdotool key --clearmodifiers ctrl+Return
sleep 1
wait_title "Ecritures" "Ecritures * — $caption" "the edit was not applied after the refusal"
save_window "Ecritures"
text=$(pdftotext "$work/ecritures.pdf" - | tr '\n\f' '  ' | sed 's/  */ /g; s/^ *//; s/ *$//')
[ "$text" = "Ωμέγα" ] || fail "the saved text is « $text »"

close_window "Ecritures"
echo "gui_text_scripts: Greek drawn in the editor ($differing pixels from question marks); U+0F00 refused with the text kept; « $text » saved"
