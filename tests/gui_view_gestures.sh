#!/usr/bin/env bash
# The page view in the real program under Xvfb, driven with the keyboard and the mouse:
#  - luatex.pdf (a manual made by LuaTeX) opened on page 31, fitted to the width: Ctrl++ three
#    times and Ctrl+- once leave the page field at 31 and page 31 on the screen (tesseract reads
#    the screen; pdftotext says which page its words come from);
#  - with Sélection (V) a double click on a paragraph opens the inline editor on it.
#   gui_view_gestures.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <output folder>
set -euo pipefail
[ -n "${ZOXA_GUI_TRACE:-}" ] && set -x
program=$1
tool=$2
maker=$3
output=$4
mkdir -p "$output"

gui_name=gui_view_gestures
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config

# The words of a screenshot's part (tesseract, English and French, the part enlarged twice).
#   screen_words <screenshot> <crop geometry>
screen_words() {
  convert "$1" -crop "$2" +repage -colorspace Gray -resize 200% "$work/ocr.png"
  tesseract "$work/ocr.png" - -l eng+fra 2>/dev/null | tr -cs '[:alnum:]' '\n' | awk 'length($0) >= 5' | sort -u
}

manual=/usr/share/doc/texlive-doc/luatex/base/luatex.pdf
[ -f "$manual" ] || fail "no $manual (texlive-base)"
export VIVEDAD_INITIAL_PAGE=31
open_window "$manual" luatex 60
unset VIVEDAD_INITIAL_PAGE
sleep 2
for keys in ctrl+plus ctrl+plus ctrl+plus ctrl+minus; do
  xdotool key --clearmodifiers "$keys"
  sleep 0.8
done
sleep 1.5
import -window root "$output/gui_view_gestures_zoom.png"
# The page view: right of the left panel, between the bars.
view="$(( WIDTH - 600 ))x$(( HEIGHT - 160 ))+$(( X + 300 ))+$(( Y + 90 ))"
screen_words "$output/gui_view_gestures_zoom.png" "$view" >"$work/seen.txt"
for page in 30 31 32; do
  pdftotext -f "$page" -l "$page" "$manual" - | tr -cs '[:alnum:]' '\n' | awk 'length($0) >= 5' | sort -u >"$work/page$page.txt"
done
on31=$(comm -12 "$work/seen.txt" "$work/page31.txt" | wc -l)
on30=$(comm -12 "$work/seen.txt" "$work/page30.txt" | wc -l)
on32=$(comm -12 "$work/seen.txt" "$work/page32.txt" | wc -l)
# Words of page 31 that pages 30 and 32 do not have, and the other way round.
only31=$(comm -23 "$work/page31.txt" <(sort -u "$work/page30.txt" "$work/page32.txt") | comm -12 - "$work/seen.txt" | wc -l)
others=$(sort -u "$work/page30.txt" "$work/page32.txt" | comm -23 - "$work/page31.txt" | comm -12 - "$work/seen.txt" | wc -l)
echo "gui_view_gestures: words on the screen of page 31 only: $only31, of pages 30 and 32 only: $others" >&2
[ "$only31" -ge 5 ] && [ "$others" -le 1 ] || fail "page 31 is not on the screen after zooming"
# The page field of the status bar, left in the bottom bar.
convert "$output/gui_view_gestures_zoom.png" -crop "250x30+$X+$(( Y + HEIGHT - 32 ))" +repage -colorspace Gray \
  -resize 400% "$work/bar.png"
field=$(tesseract "$work/bar.png" - --psm 7 2>/dev/null | tr -d '\n')
[[ "$field" =~ (^|[^0-9])31\ */\ *324 ]] || fail "the page field reads « $field » after zooming"
"$tool" close "luatex" 5
wait "$pid" || fail "the program did not end cleanly"
pid=

# Sélection, a double click on the red line: the inline editor, outlined in 37, 99, 235, opens.
"$maker" "$work/paragraphe.pdf" paragraph "Paragraphe"
open_window "$work/paragraphe.pdf" Paragraphe
view="$(( WIDTH - 260 ))x$(( HEIGHT - 140 ))+$(( X + 240 ))+$(( Y + 90 ))"
editor_blue() { convert "$1" -crop "$view" +repage -alpha off -fuzz 3% -fill black +opaque "#2563EB" -fill white -opaque "#2563EB" \
                  -format "%[fx:int(mean*w*h)]" info:; }
import -window root "$work/before.png"
box=$(convert "$work/before.png" -crop "$view" +repage -alpha off -fuzz 25% -fill black +opaque "#FF0000" -format "%@" info:)
[[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no red line on the screen ($box)"
line_x=$(( X + 240 + BASH_REMATCH[3] + BASH_REMATCH[1] / 3 ))
line_y=$(( Y + 90 + BASH_REMATCH[4] + BASH_REMATCH[2] / 2 ))
xdotool key --clearmodifiers v
sleep 0.5
import -window root "$work/selection.png"
before=$(editor_blue "$work/selection.png")
xdotool mousemove "$line_x" "$line_y"
sleep 0.4
xdotool click --repeat 2 --delay 80 1
sleep 1
import -window root "$output/gui_view_gestures_editor.png"
after=$(editor_blue "$output/gui_view_gestures_editor.png")
echo "gui_view_gestures: editor blue pixels in the view before $before, after the double click $after" >&2
[ "$after" -gt $(( before + 200 )) ] || fail "no inline editor after the double click ($before, then $after blue pixels)"
xdotool key --clearmodifiers Escape
sleep 0.5
close_window "Paragraphe"
echo "gui_view_gestures: zoomed on page 31 of luatex.pdf, page 31 stays; a double click opened the inline editor"
