#!/usr/bin/env bash
# Screenshots of the real window with a document open, in the light and the dark theme, at the
# start size 1400 × 900 and at the minimum size 900 × 600 (the window is resized as a user would).
# Checks that the window takes each size; the pictures are for people to look at.
#   gui_chrome.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <output folder>
set -euo pipefail
program=$1
tool=$2
maker=$3
output=$4
mkdir -p "$output"

gui_name=gui_chrome
source "$(dirname "$0")/gui_common.sh" "$@"

"$maker" "$work/rapport-été.pdf" 12 "Rapport annuel — édition spéciale de l'été"

# The size of the window's drawable area, "W H".
size_of() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '/^WIDTH/ {w=$2} /^HEIGHT/ {h=$2} END {print w, h}'
}

shoot() {  # <theme>
  local theme=$1
  mkdir -p "$work/config-$theme"
  VIVEDAD_CONFIG_DIR=$work/config-$theme VIVEDAD_THEME=$theme "$program" "$work/rapport-été.pdf" &
  pid=$!
  "$tool" wait "$caption" 30 || fail "the window never appeared ($theme)"
  local window
  window=$(xdotool search --pid "$pid" --onlyvisible | head -n 1)
  [ -n "$window" ] || fail "no visible window of the program ($theme)"
  sleep 1
  [ "$(size_of "$window")" = "1400 900" ] || fail "start size $(size_of "$window") ($theme)"
  import -window "$window" "$output/gui_chrome_${theme}_1400x900.png"
  xdotool windowsize "$window" 900 600
  sleep 1
  [ "$(size_of "$window")" = "900 600" ] || fail "size after resizing $(size_of "$window") ($theme)"
  import -window "$window" "$output/gui_chrome_${theme}_900x600.png"
  "$tool" close "$caption" 5
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program exited with $status ($theme)"
}

shoot light
shoot dark
echo "gui_chrome: screenshots in $output/gui_chrome_{light,dark}_{1400x900,900x600}.png"
