#!/usr/bin/env bash
# The tool Sélection in the real program under Xvfb, driven with the keyboard and the mouse: V then
# Tab frames the first note, Tab the second, Tab the first again (the link and the popup between
# them are never stepped to); a note dragged shows its ghost under the pointer; Ctrl+Haut on a
# note answers that annotations always stay above the page content.
#   gui_selection.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <output folder>
set -euo pipefail
program=$1
tool=$2
maker=$3
output=$4
mkdir -p "$output"

gui_name=gui_selection
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
"$maker" "$work/elements.pdf" selection "Elements"

"$program" "$work/elements.pdf" &
pid=$!
"$tool" wait "Elements — $caption" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "Elements" | head -1)
xdotool windowfocus --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
sleep 1

# The box of the selection frame (the accent colour) in the page view, as "x y" of its centre.
frame_centre() {
  import -window root "$work/shot.png"
  local box
  box=$(convert "$work/shot.png" -crop "${WIDTH}x$(( HEIGHT - 140 ))+${X}+$(( Y + 90 ))" +repage -alpha off \
        -fuzz 6% -fill black +opaque "#0EA5E9" -format "%@" info:)
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no selection frame on the screen ($box)"
  [ "${BASH_REMATCH[1]}" -lt 200 ] || fail "the frame is ${BASH_REMATCH[1]} pixels wide: not around a note"
  echo "$(( X + BASH_REMATCH[3] + BASH_REMATCH[1] / 2 )) $(( Y + 90 + BASH_REMATCH[4] + BASH_REMATCH[2] / 2 ))"
}

xdotool key --clearmodifiers v
sleep 0.3
xdotool key --clearmodifiers Tab
sleep 0.4
read -r first_x first_y < <(frame_centre)
cp "$work/shot.png" "$output/gui_selection_tab.png"
xdotool key --clearmodifiers Tab
sleep 0.4
read -r second_x second_y < <(frame_centre)
[ "$second_x" -gt $(( first_x + 100 )) ] || fail "the second Tab did not frame the second note ($first_x → $second_x)"
[ $(( second_y - first_y )) -lt 5 ] && [ $(( first_y - second_y )) -lt 5 ] || fail "notes at different heights"
xdotool key --clearmodifiers Tab
sleep 0.4
read -r third_x third_y < <(frame_centre)
[ $(( third_x - first_x )) -lt 3 ] && [ $(( first_x - third_x )) -lt 3 ] || fail "the third Tab framed something else than the first note ($third_x, not $first_x)"

# Drag the first note to the right and look under the pointer before letting go.
xdotool mousemove "$first_x" "$first_y"
sleep 0.2
xdotool mousedown 1
for dx in $(seq 10 10 200); do
  xdotool mousemove $(( first_x + dx )) "$first_y"
  sleep 0.02
done
sleep 1
import -window root "$work/drag.png"
cp "$work/drag.png" "$output/gui_selection_drag.png"
# The engine draws a note as a yellow speech bubble: count its yellow near the pointer (the
# picture follows it a little behind on a slow machine), away from the note's own place.
yellow=$(convert "$work/drag.png" -crop "160x50+$(( first_x + 100 ))+$(( first_y - 25 ))" +repage -alpha off \
         -fuzz 10% -fill black -opaque white -fuzz 20% -fill white -opaque "#FFFF00" -fill black +opaque white \
         -format "%[fx:round(mean*w*h)]" info:)
[ "$yellow" -gt 400 ] || fail "no ghost of the note under the pointer ($yellow yellow pixels)"
xdotool mouseup 1
sleep 0.4

# The status line (the right end of the bar): its dark text is much longer after Ctrl+Haut than the note's name was.
status_width() {
  import -window root "$work/status.png"
  local box
  box=$(convert "$work/status.png" -crop "420x26+$(( X + WIDTH - 420 ))+$(( Y + HEIGHT - 28 ))" +repage -alpha off \
        -threshold 60% -negate -format "%@" info:)
  [[ "$box" =~ ^([0-9]+)x ]] || fail "no status text ($box)"
  echo "${BASH_REMATCH[1]}"
}
before=$(status_width)
xdotool key --clearmodifiers ctrl+Up
sleep 0.4
after=$(status_width)
cp "$work/status.png" "$output/gui_selection_layer.png"
[ $(( after * 10 )) -gt $(( before * 17 )) ] || fail "the status did not change to the long answer ($before → $after pixels)"
# The drag moved the note: the document has a change to save, which Ctrl+Z takes back.
[ "$("$tool" title "Elements" 5)" = "Elements * — $caption" ] || fail "the dragged note did not change the document"
xdotool key --clearmodifiers ctrl+z
sleep 0.6
[ "$("$tool" title "Elements" 5)" = "Elements — $caption" ] || fail "Ctrl+Z did not take the move back"

close_window "Elements"
echo "gui_selection: Tab framed note, note, note; the drag showed the ghost ($yellow px); Ctrl+Haut answered ($before → $after px)"
