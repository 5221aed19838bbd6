# The beginning shared by the scripts that drive real windows under Xvfb. Sourced, after setting
# `gui_name`, with the script's own arguments:
#   gui_name=gui_example; source "$(dirname "$0")/gui_common.sh" "$@"
# It runs the script again inside xvfb-run (with -noreset: without it the server drops a keyboard
# layout set with setxkbmap once its last client disconnects), then gives it `work`, a folder
# removed at exit, `pid`, a process killed at exit when still set, `fail <message>`, and
# `caption`, the text that ends every window title, `open_window`, `wait_title`, `save_window` and
# `close_window`, and the screen helpers `runs`, `menu_entries`, `choose_menu_entry`,
# `choose_selection_filter`, `click` and `drag_screen`.

if [ -z "${ZOXA_IN_XVFB:-}" ]; then
  export ZOXA_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" "$0" "$@"
fi

# The product's window caption: a title is the document's name, " *" when modified, " — " and this.
caption="PDF-Zoxa Bureau"
work=$(mktemp -d)
pid=
gui_cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap gui_cleanup EXIT
fail() {
  echo "$gui_name: $*" >&2
  exit 1
}
# No session bus here: GTK keeps its own settings in memory instead of warning about dconf.
export GSETTINGS_BACKEND=memory

# Starts `$program` on the file `$1`, whose window title begins with `$2`, waits for its window (for
# `$3` seconds, 30), focuses it and sets `window` and its place X, Y, WIDTH, HEIGHT.
open_window() {
  "$program" "$1" &
  pid=$!
  "$tool" wait "$2 — $caption" "${3:-30}" >/dev/null || fail "no window for $2"
  window=$(xdotool search --name "$2 — $caption" | head -1)
  xdotool windowfocus --sync "$window"
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

# Waits until the window of the document `$1` (the scripts' `tool` finds windows by title) has
# the title `$2`, for `$4` tenths of a second at most (50); fails with `$3` and the title it has.
wait_title() {
  for _ in $(seq "${4:-50}"); do
    [ "$("$tool" title "$1" 5)" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$3: $("$tool" title "$1" 5)"
}

# Ctrl+S in the window of the document `$1`, then waits for the title to lose its " *"; fails
# with `$2` ("not saved") otherwise.
save_window() {
  xdotool key --clearmodifiers ctrl+s
  wait_title "$1" "$1 — $caption" "${2:-not saved}"
}

# Closes the window of the document `$1` and checks that the program then exits cleanly.
close_window() {
  "$tool" close "$1" 5
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program exited with $status"
}

# Rows or columns of dark pixels (text, also dimmed; not light borders) in a part of a
# screenshot, as "start end" pairs.
#   runs <screenshot> <crop geometry> rows|columns <smallest gap that separates two>
runs() {
  convert "$1" -crop "$2" +repage -colorspace gray -depth 8 "$work/crop.pgm"
  python3 - "$work/crop.pgm" "$3" "$4" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
# P5 header: magic, width, height, maximum, then the samples.
parts = data.split(maxsplit=4)
width, height, pixels = int(parts[1]), int(parts[2]), parts[4]
rows = sys.argv[2] == "rows"
count = height if rows else width
dark = [min(pixels[i * width:(i + 1) * width] if rows else pixels[i::width][:height]) < 200 for i in range(count)]
gap, found, start, last = int(sys.argv[3]), [], None, None
for i, d in enumerate(dark):
    if d:
        if start is None:
            start = i
        elif i - last > gap:
            found.append((start, last)); start = i
        last = i
if start is not None:
    found.append((start, last))
for a, b in found:
    print(a, b)
PY
}

# The entries of a menu in a screenshot, as "top bottom" rows of the crop: runs of text rows,
# without the separators (thin lines).
#   menu_entries <screenshot> <crop geometry>
menu_entries() {
  local top bottom
  while read -r top bottom; do
    [ $(( bottom - top )) -ge 6 ] && echo "$top $bottom"
  done < <(runs "$1" "$2" rows 3)
}

# Opens menu `$1` of the window's menu bar (0-based: Fichier, Édition, Affichage, Page, Commenter,
# Formulaire, Outils, Aide; X, Y, WIDTH: the window's place and width) and clicks its entry `$2`
# (0-based, separators not counted; negative: from the end, -1 the last). Fails unless the menu
# shows at least `$3` entries. `$4`: the size of the part read below the title (220x480).
choose_menu_entry() {
  local pick=$2 titles=() entries=() a b top bottom left
  import -window root "$work/menu_bar.png"
  mapfile -t titles < <(runs "$work/menu_bar.png" "${WIDTH}x18+${X}+$(( Y + 1 ))" columns 8)
  [ "${#titles[@]}" -ge 8 ] || fail "menu bar not found (${#titles[@]} words)"
  read -r a b <<<"${titles[$1]}"
  left=$(( X + a + 4 ))  # inside the drop-down, clear of its border
  xdotool mousemove $(( X + (a + b) / 2 )) $(( Y + 10 )) mousedown 1 sleep 0.1 mouseup 1
  sleep 0.6
  import -window root "$work/menu_open.png"
  mapfile -t entries < <(menu_entries "$work/menu_open.png" "${4:-220x480}+${left}+$(( Y + 22 ))")
  [ "${#entries[@]}" -ge "$3" ] || fail "menu $1 shows ${#entries[@]} entries"
  (( pick < 0 )) && pick=$(( ${#entries[@]} + pick ))
  read -r top bottom <<<"${entries[$pick]}"
  xdotool mousemove $(( left + 40 )) $(( Y + 22 + (top + bottom) / 2 ))
  sleep 0.2
  xdotool mousedown 1 sleep 0.1 mouseup 1
  sleep 0.6
}

# Clicks button `$3` (1 by default) at ($1, $2) of the window (X, Y: its corner on the screen),
# held for a tenth of a second so that a frame sees it down, then waits `$4` seconds (0.5).
click() {
  xdotool mousemove $(( X + $1 )) $(( Y + $2 ))
  sleep 0.2
  xdotool mousedown "${3:-1}" sleep 0.1 mouseup "${3:-1}"
  sleep "${4:-0.5}"
}

# Drags with the left button from ($1, $2) to ($3, $4) on the screen in `$5` small steps (30), as a
# hand would.
drag_screen() {
  local steps=${5:-30}
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.2
  for step in $(seq 1 "$steps"); do
    xdotool mousemove $(( $1 + ($3 - $1) * step / steps )) $(( $2 + ($4 - $2) * step / steps ))
    sleep 0.02
  done
  sleep 0.2
  xdotool mouseup 1
  sleep 0.5
}

# Chooses the tool Sélection (V) and entry `$1` of the filter drop-down beside its button (0-based:
# "Texte et annotations", "Objets graphiques", "Images", "Tout"). X, Y, WIDTH: the window's place.
choose_selection_filter() {
  local box arrow_x arrow_bottom top bottom filters=()
  xdotool key --clearmodifiers v
  sleep 0.5
  import -window root "$work/tool.png"
  # The highlighted button: the background of the chosen tool.
  box=$(convert "$work/tool.png" -crop "${WIDTH}x60+${X}+$(( Y + 18 ))" +repage -alpha off \
        -fill black +opaque "#E4EDFF" -format "%@" info:)
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "the Sélection button is not highlighted ($box)"
  arrow_x=$(( X + BASH_REMATCH[3] + BASH_REMATCH[1] + 9 ))
  arrow_bottom=$(( Y + 18 + BASH_REMATCH[4] + BASH_REMATCH[2] ))
  xdotool mousemove "$arrow_x" $(( arrow_bottom - BASH_REMATCH[2] / 2 )) mousedown 1 sleep 0.1 mouseup 1
  sleep 0.6
  import -window root "$work/filter.png"
  mapfile -t filters < <(runs "$work/filter.png" "200x200+$(( arrow_x - 20 ))+$(( arrow_bottom + 2 ))" rows 3)
  [ "${#filters[@]}" -ge 4 ] || fail "the filter menu shows ${#filters[@]} entries"
  read -r top bottom <<<"${filters[$1]}"
  xdotool mousemove $(( arrow_x + 40 )) $(( arrow_bottom + 2 + (top + bottom) / 2 ))
  sleep 0.2
  xdotool mousedown 1 sleep 0.1 mouseup 1
  sleep 0.5
}

# A point on the red text in the page view (right of the pages panel and its red thumbnail), as
# "x y": a quarter of the way along its first line (X, Y, WIDTH, HEIGHT: the window's place).
red_centre() {
  import -window root "$work/shot.png"
  local box
  box=$(convert "$work/shot.png" -crop "$(( WIDTH - 260 ))x$(( HEIGHT - 140 ))+$(( X + 240 ))+$(( Y + 90 ))" +repage \
        -alpha off -fuzz 25% -fill black +opaque "#FF0000" -format "%@" info:)
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no red line on the screen ($box)"
  echo "$(( X + 240 + BASH_REMATCH[3] + BASH_REMATCH[1] / 4 )) $(( Y + 90 + BASH_REMATCH[4] + 12 ))"
}
