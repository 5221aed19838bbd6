#!/usr/bin/env bash
# The real program under Xvfb, driven as a person would, around the inline paragraph editor:
# - "Éditeur complet": E, a click on the red paragraph, the bar's "Éditeur complet", Ctrl+A, new
#   words typed in the paragraph dialog, "Appliquer", Ctrl+S: pdftotext reads the new words.
# - The width handles: E, a click on the paragraph, its right handle dragged slowly to the left,
#   Ctrl+Entrée, Ctrl+S: the same words, wrapped on more lines than before.
#   gui_paragraph_tools.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <toolbar_probe> <output folder>
set -euo pipefail
[ -n "${ZOXA_GUI_TRACE:-}" ] && set -x
program=$1
tool=$2
maker=$3
probe=$4
output=$5
mkdir -p "$output"

gui_name=gui_paragraph_tools
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
"$maker" "$work/paragraphe.pdf" paragraph "Paragraphe"

"$program" "$work/paragraphe.pdf" &
pid=$!
"$tool" wait "Paragraphe — $caption" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "Paragraphe" | head -1)
xdotool windowfocus --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
# The red line is set from (72, 600) at 24 points: (100, 608) lies on it.
read -r full_x full_y < <("$probe" "$WIDTH" "$HEIGHT" "--open=$work/paragraphe.pdf" --edit-paragraph=100,608 \
                          "text:Éditeur complet" | tr '\n' ' '; echo)
read -r apply_x apply_y < <("$probe" "$WIDTH" "$HEIGHT" "--open=$work/paragraphe.pdf" --paragraph-dialog=100,608 \
                            "text:Appliquer" | tr '\n' ' '; echo)
[ -n "$full_y" ] && [ -n "$apply_y" ] || fail "the probe did not find the editor's buttons"
sleep 1

# A point on the red text in the page view, as "x y" in screen coordinates: a quarter of the way
# along its first line.
red_point() {
  import -window root "$work/shot.png"
  local box
  box=$(convert "$work/shot.png" -crop "$(( WIDTH - 260 ))x$(( HEIGHT - 140 ))+$(( X + 240 ))+$(( Y + 90 ))" +repage \
        -alpha off -fuzz 25% -fill black +opaque "#FF0000" -format "%@" info:)
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no red text on the screen ($box)"
  echo "$(( X + 240 + BASH_REMATCH[3] + BASH_REMATCH[1] / 4 )) $(( Y + 90 + BASH_REMATCH[4] + 12 ))"
}
click_screen() {
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool click 1
  sleep 0.6
}
saved_text() { pdftotext "$work/paragraphe.pdf" - | tr '\n\f' '  ' | sed 's/  */ /g; s/^ //; s/ *$//'; }
saved_lines() { pdftotext "$work/paragraphe.pdf" - | grep -c '[^[:space:]]'; }

# ----- Éditeur complet -----
words='Texte du dialogue complet'
xdotool key --clearmodifiers e
sleep 0.3
read -r line_x line_y < <(red_point)
click_screen "$line_x" "$line_y"
click_screen $(( X + full_x )) $(( Y + full_y ))
import -window root "$output/gui_paragraph_dialog.png"
# The dialog shows the paragraph's red text in its field, above its buttons (the paragraph on the
# page lies lower).
red=$(convert "$output/gui_paragraph_dialog.png" -crop "440x120+$(( X + apply_x - 40 ))+$(( Y + apply_y - 200 ))" +repage \
      -alpha off -fuzz 25% -fill black +opaque "#FF0000" -fill white -opaque "#FF0000" -format "%[fx:int(mean*w*h)]" info:)
[ "$red" -gt 50 ] || fail "Éditeur complet showed no paragraph dialog ($red red pixels in its field)"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 80 "$words"
sleep 0.5
click_screen $(( X + apply_x )) $(( Y + apply_y ))
wait_title "Paragraphe" "Paragraphe * — $caption" "Appliquer changed nothing" 80
save_window "Paragraphe"
[ "$(saved_text)" = "$words" ] || fail "after the paragraph dialog the saved text is « $(saved_text) »"
before=$(saved_lines)

# ----- Width handles -----
# The editor's blue frame, found on the row of the text: its right edge, and the middle of that
# edge where the handle is, as "left right handle_y" in screen coordinates.
frame_edges() {  # <text x> <text y>
  import -window root "$work/frame.png"
  python3 - "$work/frame.png" "$1" "$2" <<'PY'
import subprocess, sys
shot, tx, ty = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
ppm = subprocess.run(["convert", shot, "-alpha", "off", "-depth", "8", "ppm:-"], capture_output=True).stdout
parts = ppm.split(maxsplit=4)
width, height, pixels = int(parts[1]), int(parts[2]), parts[4]
def blue(x, y):
    r, g, b = pixels[3 * (y * width + x): 3 * (y * width + x) + 3]
    return abs(r - 37) < 45 and abs(g - 99) < 45 and b > 190
row = [x for x in range(width) if blue(x, ty)]
right = max(x for x in row if x > tx)
left = min(x for x in row if x < tx)
column = lambda y: blue(right, y) or blue(right - 1, y) or blue(right + 1, y)
# Up and down the edge from the text's row; the handle's white inside breaks it for a few pixels.
def reach(y, step):
    gap = 0
    while 0 <= y + step < height and gap <= 12:
        y += step
        gap = 0 if column(y) else gap + 1
    return y - step * gap
top, bottom = reach(ty, -1), reach(ty, 1)
print(left, right, (top + bottom) // 2)
PY
}
read -r line_x line_y < <(red_point)
click_screen "$line_x" "$line_y"
read -r frame_left frame_right handle_y < <(frame_edges "$line_x" "$line_y") || fail "no editor frame on the screen"
echo "editor frame from $frame_left to $frame_right, handle at $handle_y" >&2
# The right handle to three fifths of the width (each word still fits a line), in slow steps: the toolkit reads the pointer
# once per frame, and frames are slow here.
target=$(( frame_left + (frame_right - frame_left) * 3 / 5 ))
xdotool mousemove "$frame_right" "$handle_y"
sleep 0.4
xdotool mousedown 1
sleep 0.4
for step in $(seq 1 16); do
  xdotool mousemove $(( frame_right + (target - frame_right) * step / 16 )) "$handle_y"
  sleep 0.1
done
sleep 0.4
xdotool mouseup 1
sleep 0.6
import -window root "$output/gui_paragraph_width.png"
read -r _ narrowed _ < <(frame_edges "$line_x" "$line_y") || fail "no editor frame after the drag"
[ "$narrowed" -lt $(( frame_right - 20 )) ] || fail "the handle did not move the frame's edge ($frame_right → $narrowed)"
xdotool key --clearmodifiers ctrl+Return
wait_title "Paragraphe" "Paragraphe * — $caption" "the narrowed paragraph was not written" 80
save_window "Paragraphe"
cp "$work/paragraphe.pdf" "$output/gui_paragraph_tools.pdf"
[ "$(saved_text)" = "$words" ] || fail "after the width change the saved text is « $(saved_text) »"
after=$(saved_lines)
[ "$after" -gt "$before" ] || fail "the narrowed paragraph has $after line(s), as many as before ($before)"

close_window "Paragraphe"
echo "gui_paragraph_tools: Éditeur complet and Appliquer wrote « $words »; the right handle dragged narrower re-wrapped it from $before to $after lines"
