#!/usr/bin/env bash
# The real program under Xvfb, driven with the mouse as a person would: the tool Image chosen from
# the toolbar, a zone dragged slowly on the page, the image chosen in the GTK dialog, Ctrl+S. The
# image shows fitted in the dragged zone, and the saved file holds it (pdfimages) at the same place
# of the page (pdftoppm), as a fraction of the page's width and height. Then, with Sélection, the
# image's rotation handle dragged a quarter of a turn back turns it by -45° in the saved file, and
# Page › "Insérer une image…" places a TIFF and a PNG (ImageMagick's) 60 points right of the page's
# left edge and 120 points below its top.
#   gui_image_tool.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <toolbar_probe> <output folder>
set -euo pipefail
[ -n "${ZOXA_GUI_TRACE:-}" ] && set -x
program=$1
tool=$2
maker=$3
probe=$4
output=$5
mkdir -p "$output"

gui_name=gui_image_tool
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
mkdir -p "$VIVEDAD_CONFIG_DIR"
"$maker" "$work/doc.pdf" 1 "Images"
# 120 × 60 pixels of a green found nowhere else on the screen or the page; a blue TIFF and a red PNG.
convert -size 120x60 xc:"#00A000" "PNG24:$work/vert.png"
convert -size 100x50 xc:"#0000C0" -compress lzw "$work/bleu.tif"
convert -size 80x40 xc:"#C00000" "PNG24:$work/rouge.png"

"$program" "$work/doc.pdf" &
pid=$!
"$tool" wait "Images — $caption" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "Images" | head -1)
xdotool windowfocus --sync "$window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
read -r image_x image_y < <("$probe" "$WIDTH" "$HEIGHT" image | tr '\n' ' '; echo)
[ -n "$image_y" ] || fail "the probe did not find the Image button"

# The page's left, top and right edges on the screen, in window coordinates: from the middle of
# the view, the white reaches them (the page may be taller than the view, not wider).
import -window root "$work/start.png"
read -r page_x0 page_y0 page_x1 < <(python3 - "$work/start.png" "$X" "$Y" "$WIDTH" "$HEIGHT" <<'PY'
import subprocess, sys
shot, wx, wy, ww, wh = sys.argv[1], *map(int, sys.argv[2:])
ppm = subprocess.run(["convert", shot, "-alpha", "off", "-depth", "8", "ppm:-"], capture_output=True).stdout
parts = ppm.split(maxsplit=4)
width, pixels = int(parts[1]), parts[4]
white = lambda x, y: min(pixels[3 * (y * width + x): 3 * (y * width + x) + 3]) >= 250
cx, cy = wx + ww // 2, wy + wh // 2
assert white(cx, cy), "the middle of the view is not page"
left, right, top = cx, cx, cy
while white(left - 1, cy): left -= 1
while white(right + 1, cy): right += 1
while white(cx, top - 1): top -= 1
print(left - wx, top - wy, right + 1 - wx)
PY
) || fail "no page on the screen"
echo "page on the screen from $page_x0 to $page_x1, top at $page_y0" >&2
# The box of the pixels of `colour` on the visible part of the page in a screenshot, as
# "x0 y0 x1 y1" in window coordinates.
box_of() {  # <screenshot> <colour> <fuzz>
  local box
  box=$(convert "$1" -crop "$(( page_x1 - page_x0 ))x$(( HEIGHT - 60 - page_y0 ))+$(( X + page_x0 ))+$(( Y + page_y0 ))" \
        +repage -alpha off -fuzz "$3" -fill black +opaque "$2" -format "%@" info:)
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  local x0=$(( page_x0 + BASH_REMATCH[3] )) y0=$(( page_y0 + BASH_REMATCH[4] ))
  echo "$x0 $y0 $(( x0 + BASH_REMATCH[1] )) $(( y0 + BASH_REMATCH[2] ))"
}

# A zone twice as wide as high, in the upper left part of the page: the image (also 2:1) fills it.
zone_x0=$(( page_x0 + (page_x1 - page_x0) / 5 ))
zone_y0=$(( page_y0 + (page_x1 - page_x0) / 5 ))
zone_x1=$(( zone_x0 + 160 ))
zone_y1=$(( zone_y0 + 80 ))

xdotool mousemove $(( X + image_x )) $(( Y + image_y ))
sleep 0.3
xdotool click 1
sleep 0.5
# The drag in slow steps: the toolkit reads the pointer once per frame, and frames are slow here.
xdotool mousemove $(( X + zone_x0 )) $(( Y + zone_y0 ))
sleep 0.4
xdotool mousedown 1
sleep 0.4
for step in $(seq 1 16); do
  xdotool mousemove $(( X + zone_x0 + (zone_x1 - zone_x0) * step / 16 )) $(( Y + zone_y0 + (zone_y1 - zone_y0) * step / 16 ))
  sleep 0.1
done
sleep 0.4
xdotool mouseup 1

"$tool" wait "Insérer une image" 20 >/dev/null || fail "the image dialog did not open"
xdotool windowfocus --sync "$(xdotool search --name "Insérer une image" | head -1)"
sleep 0.3
# Answers the open GTK image dialog with the file `$1`.
choose_image_file() {
  "$tool" wait "Insérer une image" 20 >/dev/null || fail "the image dialog did not open"
  xdotool windowfocus --sync "$(xdotool search --name "Insérer une image" | head -1)"
  sleep 0.3
  xdotool key --clearmodifiers ctrl+l
  xdotool type --delay 10 "$1"
  sleep 0.5  # the location field completes typed names after a moment; Entrée waits for it
  xdotool key Return
}
choose_image_file "$work/vert.png"
for _ in $(seq 100); do
  [ "$("$tool" title "Images" 5)" = "Images * — $caption" ] && break
  sleep 0.1
done
[ "$("$tool" title "Images" 5)" = "Images * — $caption" ] || fail "no image was inserted"
xdotool windowfocus --sync "$window"
sleep 1
import -window root "$output/gui_image_tool.png"

# On the screen: the image fills the dragged zone (a few pixels for the rounding of both).
read -r shown_x0 shown_y0 shown_x1 shown_y1 < <(box_of "$output/gui_image_tool.png" "#00A000" 10%) ||
  fail "the image is not drawn on the page"
for pair in "$shown_x0 $zone_x0" "$shown_y0 $zone_y0" "$shown_x1 $zone_x1" "$shown_y1 $zone_y1"; do
  read -r a b <<<"$pair"
  [ $(( a > b ? a - b : b - a )) -le 4 ] ||
    fail "the image is drawn at $shown_x0 $shown_y0 $shown_x1 $shown_y1, the zone was $zone_x0 $zone_y0 $zone_x1 $zone_y1"
done

save_window "Images"
cp "$work/doc.pdf" "$output/gui_image_tool.pdf"

# Sélection with every kind, a click on the image, then its rotation handle (26 points above the
# frame, itself 2 points out) dragged round the image's centre from straight above to 45° right.
choose_selection_filter 3
centre_x=$(( (shown_x0 + shown_x1) / 2 ))
centre_y=$(( (shown_y0 + shown_y1) / 2 ))
xdotool mousemove $(( X + centre_x )) $(( Y + centre_y ))
sleep 0.4
xdotool click 1
sleep 0.8
handle_y=$(( shown_y0 - 28 ))
radius=$(( centre_y - handle_y ))
xdotool mousemove $(( X + centre_x )) $(( Y + handle_y ))
sleep 0.4
xdotool mousedown 1
sleep 0.4
for step in $(seq 1 12); do
  read -r px py < <(python3 -c "import math; a = math.radians(90 - 45 * $step / 12); print(round($centre_x + $radius * math.cos(a)), round($centre_y - $radius * math.sin(a)))")
  xdotool mousemove $(( X + px )) $(( Y + py ))
  sleep 0.1
done
sleep 0.4
xdotool mouseup 1
sleep 0.8
import -window root "$output/gui_image_tool_turned.png"

# Page › "Insérer une image…" twice: the TIFF, then the PNG over its lower-left part.
for file in bleu.tif rouge.png; do
  xdotool windowfocus --sync "$window"
  sleep 0.3
  choose_menu_entry 3 10 14
  choose_image_file "$work/$file"
  sleep 1.5
done
xdotool windowfocus --sync "$window"
sleep 0.5
import -window root "$output/gui_image_tool_menu.png"
save_window "Images"
close_window "Images"
cp "$work/doc.pdf" "$output/gui_image_tool_menu.pdf"

# In the file saved first: one 120 × 60 image, drawn where the zone was on the page.
first="$output/gui_image_tool.pdf"
images=$(pdfimages -list "$first" | awk 'NR > 2 && $3 == "image" { print $4 "x" $5 }')
[ "$images" = "120x60" ] || fail "the saved file holds the images « $images »"
# At 72 dots per inch a pixel of the rendered page is a point; the screen shows the page
# (page_x1 - page_x0) / page width pixels per point.
pdftoppm -r 72 -png -singlefile "$first" "$work/page"
page_width=$(pdfinfo "$first" | awk '/^Page size:/ { print $3 }')
python3 - "$work/page.png" "$page_width" "$page_x0 $page_y0 $page_x1" "$zone_x0 $zone_y0 $zone_x1 $zone_y1" <<'PY' ||
import subprocess, sys
points = float(sys.argv[2])
x0, y0, x1 = (float(v) for v in sys.argv[3].split())
scale = (x1 - x0) / points
zone = [(v - (x0 if i % 2 == 0 else y0)) / scale for i, v in enumerate(float(v) for v in sys.argv[4].split())]
box = subprocess.run(["convert", sys.argv[1], "-alpha", "off", "-fuzz", "10%", "-fill", "black", "+opaque", "#00A000",
                      "-format", "%@", "info:"], capture_output=True, text=True).stdout
w, rest = box.split("x")
h, x, y = (int(v) for v in rest.split("+"))
found = [x, y, x + int(w), y + h]
print("gui_image_tool: image at", found, "points from the page's top left, zone at", [round(v) for v in zone])
assert all(abs(a - b) < 4 for a, b in zip(found, zone)), "the saved image is not where the zone was"
PY
  fail "the saved image is not where it was placed"

# In the file saved last: the green image drawn turned by -45°, the TIFF and the PNG as they were
# decoded, their lower-left corners at (60, 842 - 120).
python3 - "$work/doc.pdf" <<'PY' || fail "the turned image or the images of the Page menu are not as placed"
import base64, json, math, subprocess, sys
data = json.loads(subprocess.run(["qpdf", "--json=2", "--json-stream-data=inline", "--decode-level=generalized",
                                  "--json-key=qpdf", sys.argv[1]], capture_output=True, text=True, check=True).stdout)
objects = data["qpdf"][1]
def get(value):
    while isinstance(value, str) and value.endswith(" R"):
        value = objects["obj:" + value]
        value = value.get("value", value)
    return value
page = next(o["value"] for o in objects.values() if isinstance(o.get("value"), dict) and o["value"].get("/Type") == "/Page")
contents = page["/Contents"]
if not isinstance(contents, list):
    entry = objects["obj:" + contents]
    contents = [contents] if "stream" in entry else entry["value"]
text = b" ".join(base64.b64decode(objects["obj:" + ref]["stream"]["data"]) for ref in contents).decode("latin-1")
xobjects = get(get(page["/Resources"])["/XObject"])
sizes = {}
for name, ref in xobjects.items():
    stream = objects["obj:" + ref]["stream"]["dict"]
    if stream.get("/Subtype") == "/Image":
        sizes[name] = (stream["/Width"], stream["/Height"])
# The matrix each image is drawn with: q, Q and cm followed through the content.
ctm, stack, drawn, tokens = [1, 0, 0, 1, 0, 0], [], {}, text.split()
for i, token in enumerate(tokens):
    if token == "q":
        stack.append(ctm)
    elif token == "Q" and stack:
        ctm = stack.pop()
    elif token == "cm":
        a, b, c, d, e, f = (float(v) for v in tokens[i - 6:i])
        A, B, C, D, E, F = ctm
        ctm = [a * A + b * C, a * B + b * D, c * A + d * C, c * B + d * D, e * A + f * C + E, e * B + f * D + F]
    elif token == "Do" and tokens[i - 1] in sizes:
        drawn[sizes[tokens[i - 1]]] = ctm
print("gui_image_tool: images drawn", {f"{w}x{h}": [round(v, 1) for v in m] for (w, h), m in drawn.items()})
assert sorted(drawn) == [(80, 40), (100, 50), (120, 60)], drawn
green = drawn[(120, 60)]
angle = math.degrees(math.atan2(green[1], green[0]))
assert abs(angle + 45) < 3, f"the image is turned by {angle:.1f}°"
for size in [(100, 50), (80, 40)]:
    a, b, c, d, e, f = drawn[size]
    assert abs(b) < 0.01 and abs(c) < 0.01, drawn[size]
    assert (round(a), round(d), round(e), round(f)) == (size[0], size[1], 60, 722), drawn[size]
PY
echo "gui_image_tool: Image from the toolbar, a zone dragged, the image chosen; saved with Ctrl+S, found by pdfimages and pdftoppm where it was placed; turned by its handle; a TIFF and a PNG placed from the Page menu"
