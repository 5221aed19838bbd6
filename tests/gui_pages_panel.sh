#!/usr/bin/env bash
# The real program under Xvfb, driven with the mouse: in the Pages panel the third thumbnail is
# selected, then dragged before the second; Ctrl+S; pdftotext reads the pages in the new order.
#   gui_pages_panel.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <output folder>
set -euo pipefail
program=$1
tool=$2
maker=$3
output=$4
mkdir -p "$output"

gui_name=gui_pages_panel
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
"$maker" "$work/trois.pdf" 3 "Trois"

"$program" "$work/trois.pdf" &
pid=$!
"$tool" wait "Trois — $caption" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "Trois" | head -1)
xdotool windowfocus --sync "$window"
sleep 1

# The first thumbnail is framed in the accent colour as the current page; the others follow it
# one row each (one column at the panel's first width).
import -window root "$work/before.png"
box=$(convert "$work/before.png" -alpha off -crop 260x1000+0+0 +repage -fuzz 6% -fill black +opaque "#2563EB" \
      -format "%@" info:)
[[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no current thumbnail ($box)"
width=${BASH_REMATCH[1]} left=${BASH_REMATCH[3]} top=${BASH_REMATCH[4]}
[ "$width" -gt 60 ] || fail "the framed thumbnail is only $width pixels wide"
# Row pitch: the area (w × 1.4423077) plus the label rows (32) and the item spacing (6).
pitch=$(python3 -c "print(round($width * 1.4423077 + 38))")
x=$(( left + width / 2 ))
third=$(( top + 2 * pitch + 60 ))
second_top=$(( top + pitch + 10 ))

xdotool mousemove "$x" "$third" click 1
sleep 0.3
xdotool mousemove "$x" "$third"
xdotool mousedown 1
for y in $(seq $(( third - 4 )) -12 "$second_top"); do
  xdotool mousemove "$x" "$y"
  sleep 0.02
done
xdotool mousemove "$x" "$second_top"
sleep 0.2
import -window root "$output/gui_pages_panel_drag.png" 2>/dev/null || true
xdotool mouseup 1
"$tool" wait "Trois * — $caption" 10 >/dev/null || fail "the pages did not move"

save_window "Trois"
close_window "Trois"

cp "$work/trois.pdf" "$output/gui_pages_panel.pdf"
order=""
for page in 1 2 3; do
  text=$(pdftotext -f "$page" -l "$page" "$work/trois.pdf" - | tr -d '\f' | xargs)
  order="$order${order:+, }$text"
done
[ "$order" = "Page 1, Page 3, Page 2" ] || fail "the saved pages read: $order"
echo "gui_pages_panel: the third page dragged before the second, saved, read back as: $order"
