#!/usr/bin/env bash
# Page objects in the real program under Xvfb, driven with the mouse and keyboard: with the tool
# Sélection a rubber band takes the blue square, Ctrl+C, Ctrl+V with the pointer elsewhere pastes
# a copy there; a rubber band around the magenta square and Suppr delete it; the image is dragged
# right, nudged up with Maj+Haut three times and brought to the front of the grey bar with
# Ctrl+Maj+Haut; Ctrl+S. The saved file, rendered by pdftoppm, shows each change. Then "Extraire
# les images intégrées…" from the Outils menu writes the image as a PNG of the size pdfimages lists.
#   gui_elements.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <output folder>
set -euo pipefail
program=$1
tool=$2
maker=$3
output=$4
mkdir -p "$output"

gui_name=gui_elements
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
"$maker" "$work/objets.pdf" objects "Objets"

"$program" "$work/objets.pdf" &
pid=$!
"$tool" wait "Objets — $caption" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "Objets" | head -1)
xdotool windowfocus --sync "$window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
xdotool key --clearmodifiers ctrl+0  # the whole page in view
sleep 0.8

# The page's scale from the blue square (100, 600)–(180, 680) in the page view (right of the
# pages panel, whose thumbnail shows the square too).
import -window root "$work/start.png"
box=$(convert "$work/start.png" -crop "$(( WIDTH - 240 ))x${HEIGHT}+$(( X + 240 ))+${Y}" +repage -alpha off \
      -fuzz 8% -fill black +opaque "#0000FF" -format "%@" info:)
[[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "the blue square is not on the screen ($box)"
blue_w=${BASH_REMATCH[1]} blue_x=$(( X + 240 + BASH_REMATCH[3] )) blue_y=$(( Y + BASH_REMATCH[4] ))
# Screen pixel of a page point: sx PT_X, sy PT_Y.
sx() { python3 -c "print(round($blue_x + ($1 - 100) * $blue_w / 80))"; }
sy() { python3 -c "print(round($blue_y + (680 - $1) * $blue_w / 80))"; }

# The toolkit reads the pointer once a frame, and a sanitised build under a loaded machine may take
# a few hundred milliseconds a frame: each step of a drag waits long enough to be seen on its own.
drag() {  # page points x0 y0 x1 y1
  local x0 y0 x1 y1 i
  x0=$(sx "$1") y0=$(sy "$2") x1=$(sx "$3") y1=$(sy "$4")
  xdotool mousemove "$x0" "$y0"
  sleep 0.4
  xdotool mousedown 1
  sleep 0.4
  for i in $(seq 1 10); do
    xdotool mousemove $(( x0 + (x1 - x0) * i / 10 )) $(( y0 + (y1 - y0) * i / 10 ))
    sleep 0.06
  done
  sleep 0.5
  xdotool mouseup 1
  sleep 0.8
}

# V, then "Tout" in the drop-down beside the highlighted Sélection button: every kind is taken.
choose_selection_filter 3
drag 90 690 190 590                      # the rubber band around the blue square
import -window root "$output/gui_elements_band.png"
xdotool key --clearmodifiers ctrl+c
sleep 0.3
xdotool mousemove "$(sx 450)" "$(sy 450)"
sleep 0.3
xdotool key --clearmodifiers ctrl+v      # pasted centred on the pointer
sleep 1
import -window root "$output/gui_elements_pasted.png"
drag 290 690 390 590                     # the rubber band around the magenta square
xdotool key --clearmodifiers Delete
sleep 1
xdotool mousemove "$(sx 110)" "$(sy 210)"
sleep 0.4
xdotool click 1                          # the image, below the grey bar
sleep 0.8
drag 110 210 170 210                     # moved 60 points to the right
# A press that lands in the frame applying the previous nudge is not counted: one press a frame.
xdotool keydown shift
for _ in 1 2 3; do xdotool key Up; sleep 0.4; done
xdotool keyup shift
sleep 0.6                                # applied once the arrows are up: 30 points higher
xdotool key --clearmodifiers ctrl+shift+Up
sleep 0.5
import -window root "$work/edited.png"
cp "$work/edited.png" "$output/gui_elements_edited.png"

xdotool key --clearmodifiers ctrl+s
for _ in $(seq 50); do
  [ "$("$tool" title "Objets" 5)" = "Objets — $caption" ] && break
  sleep 0.1
done
[ "$("$tool" title "Objets" 5)" = "Objets — $caption" ] || fail "Ctrl+S did not save ($("$tool" title "Objets" 5))"

# The saved page at one pixel per point, read as colour counts and spots.
pdftoppm -r 72 -singlefile "$work/objets.pdf" "$work/saved"
python3 - "$work/saved.ppm" "$(dirname "$0")/tools" <<'PY' || fail "the saved page does not show the changes"
import sys
sys.path.insert(0, sys.argv[2])
from page_pixels import PagePixels
page = PagePixels(sys.argv[1])
w, h, at = page.width, page.height, page.at
def near(c, want):
    return all(abs(a - b) < 40 for a, b in zip(c, want))
pixels = page.all()
blue = sum(near(c, (0, 0, 255)) for c in pixels)
magenta = sum(near(c, (255, 0, 255)) for c in pixels)
red = [(i % w, h - 1 - i // w) for i, c in enumerate(pixels) if near(c, (255, 0, 0))]
faults = []
if not 11500 < blue < 14000 + 3600:  # the square and its copy (the image's blue quarter is 3600)
    faults.append(f"{blue} blue pixels, not two squares")
if not near(at(450, 450), (0, 0, 255)):
    faults.append(f"no pasted square at the pointer ({at(450, 450)})")
if magenta:
    faults.append(f"the deleted square is still there ({magenta} pixels)")
if not red:
    faults.append("no image")
else:
    left, bottom = min(x for x, _ in red), min(y for _, y in red)
    # The red quarter was at (100, 260). The drag moves it right by 60 points less the few the
    # pointer travels before a press counts as a drag; the arrows move it up by 30.
    if not 140 <= left <= 163 or abs(bottom - 290) > 2:
        faults.append(f"the image's red quarter starts at ({left}, {bottom}), not (140…160, 290)")
    # The image is in front of the grey bar (260…290): its blue quarter shows there.
    if not near(at(left + 30, 275), (0, 0, 255)):
        faults.append(f"the grey bar still covers the image ({at(left + 30, 275)})")
print("; ".join(faults) or f"{blue} blue, red quarter in place", file=sys.stderr)
sys.exit(1 if faults else 0)
PY

# The Outils menu: the seventh word of the menu bar; its entry before the last one.
import -window root "$work/bar.png"
choose_menu_entry 6 -2 14
sleep 0.2

# The dialog: what changed on the screen; its last line of dark text holds "Extraire" first.
import -window root "$work/dialog.png"
cp "$work/dialog.png" "$output/gui_elements_dialog.png"
# Between the bars: the menu title and the status line change too.
inner="${WIDTH}x$(( HEIGHT - 120 ))+${X}+$(( Y + 80 ))"
box=$(convert \( "$work/bar.png" -crop "$inner" +repage \) \( "$work/dialog.png" -crop "$inner" +repage \) \
      -compose difference -composite -threshold 5% -format "%@" info:)
[[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no dialog appeared ($box)"
dw=${BASH_REMATCH[1]} dh=${BASH_REMATCH[2]} dx=$(( X + BASH_REMATCH[3] )) dy=$(( Y + 80 + BASH_REMATCH[4] ))
mapfile -t lines < <(runs "$work/dialog.png" "$(( dw - 8 ))x$(( dh - 8 ))+$(( dx + 4 ))+$(( dy + 4 ))" rows 3)
[ "${#lines[@]}" -ge 4 ] || fail "the dialog shows ${#lines[@]} lines"
read -r top bottom <<<"${lines[$(( ${#lines[@]} - 1 ))]}"
mapfile -t words < <(runs "$work/dialog.png" "$(( dw - 8 ))x$(( bottom - top + 1 ))+$(( dx + 4 ))+$(( dy + 4 + top ))" columns 12)
read -r a b <<<"${words[0]}"
xdotool mousemove $(( dx + 4 + (a + b) / 2 )) $(( dy + 4 + (top + bottom) / 2 ))
sleep 0.2
xdotool mousedown 1 sleep 0.1 mouseup 1
sleep 1
# The image is the page's last object now: its file is named after that place.
mapfile -t pngs < <(ls "$work/images" 2>/dev/null)
[ "${#pngs[@]}" -eq 1 ] && [[ "${pngs[0]}" =~ ^page-001-image-[0-9]{3}\.png$ ]] ||
  fail "not one PNG file written: ${pngs[*]:-none}"
size=$(identify -format "%wx%h" "$work/images/${pngs[0]}")
listed=$(pdfimages -list "$work/objets.pdf" | awk 'NR == 3 { print $4 "x" $5 }')
[ "$size" = "$listed" ] || fail "the PNG is $size, pdfimages lists $listed"

close_window "Objets"
echo "gui_elements: copy, paste, delete, drag, nudge and restack saved; the dialog wrote a $size PNG"
