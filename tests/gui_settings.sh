#!/usr/bin/env bash
# The real program under Xvfb, driven with the mouse and keyboard as a person would:
#  - Page > "Recadrer la page…", 20 typed into "Haut", "Recadrer";
#  - Fichier > "Propriétés du document…", a title typed, "Enregistrer"; Ctrl+S: pdfinfo reads the
#    new title and the crop box 20 mm lower at the top;
#  - Édition > "Préférences…", "Thème sombre" ticked, "Enregistrer": prefs.txt holds the dark theme
#    and the window turns dark.
#   gui_settings.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <toolbar_probe> <output folder>
set -euo pipefail
[ -n "${ZOXA_GUI_TRACE:-}" ] && set -x
program=$1
tool=$2
maker=$3
probe=$4
output=$5
mkdir -p "$output"

gui_name=gui_settings
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
mkdir -p "$VIVEDAD_CONFIG_DIR"
"$maker" "$work/reglages.pdf" 1 "Ancien titre"

# Rows (or columns) of dark pixels in a part of the screen, as "start end" pairs.
# $1 screenshot, $2 crop geometry, $3 "rows" or "columns", $4 smallest gap that separates two.
runs() {
  convert "$1" -crop "$2" +repage -colorspace gray -depth 8 "$work/crop.pgm"
  python3 - "$work/crop.pgm" "$3" "$4" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
width, height, pixels = int(parts[1]), int(parts[2]), parts[4]
rows = sys.argv[2] == "rows"
count = height if rows else width
dark = [min(pixels[i * width:(i + 1) * width] if rows else pixels[i::width][:height]) < 200 for i in range(count)]
gap, runs, start, last = int(sys.argv[3]), [], None, None
for i, d in enumerate(dark):
    if d:
        if start is None:
            start = i
        elif i - last > gap:
            runs.append((start, last)); start = i
        last = i
if start is not None:
    runs.append((start, last))
for a, b in runs:
    print(a, b)
PY
}

"$program" "$work/reglages.pdf" &
pid=$!
"$tool" wait "Ancien titre — PDF-Zoxa" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "PDF-Zoxa" | head -1)
xdotool windowfocus --sync "$window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root "$work/start.png"
mapfile -t titles < <(runs "$work/start.png" "${WIDTH}x18+${X}+$(( Y + 1 ))" columns 8)
[ "${#titles[@]}" -ge 8 ] || fail "menu bar not found (${#titles[@]} words)"

# Clicks entry `n` (1-based; 0 the last) of the menu whose title is word `t` (0-based) of the bar.
menu_row() {
  local t=$1 n=$2 a b left row top bottom entries=() found=()
  read -r a b <<<"${titles[$t]}"
  left=$(( X + a + 4 ))
  xdotool mousemove $(( X + (a + b) / 2 )) $(( Y + 10 )) mousedown 1 sleep 0.1 mouseup 1
  sleep 0.6
  import -window root "$work/menu.png"
  mapfile -t found < <(runs "$work/menu.png" "220x560+${left}+$(( Y + 22 ))" rows 3)
  for row in "${found[@]}"; do
    read -r top bottom <<<"$row"
    [ $(( bottom - top )) -ge 6 ] && entries+=("$row")
  done
  [ "${#entries[@]}" -ge 3 ] || fail "menu $t shows ${#entries[@]} entries"
  read -r top bottom <<<"${entries[$(( n == 0 ? ${#entries[@]} - 1 : n - 1 ))]}"
  xdotool mousemove $(( left + 40 )) $(( Y + 22 + (top + bottom) / 2 ))
  sleep 0.2
  xdotool mousedown 1 sleep 0.1 mouseup 1
  sleep 0.8
}
click() {
  xdotool mousemove $(( X + $1 )) $(( Y + $2 ))
  sleep 0.2
  xdotool mousedown 1 sleep 0.1 mouseup 1
  sleep 0.5
}
# Where the probe finds the texts $3… with the dialog option $1 ($2: what is looked for).
probe_at() {
  local option=$1 what=$2
  shift 2
  "$probe" "$WIDTH" "$HEIGHT" "--open=$work/reglages.pdf" "$option" "$@" || fail "$what is not drawn"
}

# Crop: the field right of "Haut" takes a typed value after a double click.
read -r haut_x haut_y crop_x crop_y <<<"$(echo $(probe_at --dialog=crop "the crop dialog" text:Haut text:Recadrer))"
menu_row 3 3  # Page > Recadrer la page…
xdotool mousemove $(( X + haut_x + 90 )) $(( Y + haut_y )) click --repeat 2 --delay 80 1
sleep 0.4
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 "20"
xdotool key Return
sleep 0.4
import -window root "$output/gui_settings_crop.png" 2>/dev/null || true
click "$crop_x" "$crop_y"
"$tool" wait "Ancien titre * — PDF-Zoxa" 10 >/dev/null || fail "the page was not cropped"

# Document properties: the title field lies right of "Titre".
read -r titre_x titre_y save_x save_y <<<"$(echo $(probe_at --dialog=properties "the properties dialog" text:Titre text:Enregistrer))"
menu_row 0 8  # Fichier > Propriétés du document…
click $(( titre_x + 150 )) "$titre_y"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 "Nouveau titre"
sleep 0.3
import -window root "$output/gui_settings_properties.png" 2>/dev/null || true
click "$save_x" "$save_y"
"$tool" wait "Nouveau titre * — PDF-Zoxa" 10 >/dev/null || fail "the title did not change"
xdotool key --clearmodifiers ctrl+s
"$tool" wait "Nouveau titre — PDF-Zoxa" 10 >/dev/null || fail "not saved"

# Preferences: "Thème sombre", then "Enregistrer".
read -r dark_x dark_y keep_x keep_y <<<"$(echo $(probe_at --dialog=preferences "the preferences" "text:Thème sombre" text:Enregistrer))"
menu_row 1 0  # Édition > Préférences…
click "$dark_x" "$dark_y"
click "$keep_x" "$keep_y"
sleep 0.5
import -window root "$output/gui_settings_dark.png"
"$tool" close "Nouveau titre" 5
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program exited with $status"

info=$(pdfinfo -box "$work/reglages.pdf")
grep -q "^Title: *Nouveau titre$" <<<"$info" || fail "pdfinfo does not read the new title: $info"
# 20 mm = 56.69 points off the top of the 842-point page.
grep -Eq "^CropBox: +0\.00 +0\.00 +595\.00 +785\.3" <<<"$info" || fail "the crop box is not 20 mm lower: $info"
grep -q "^dark_theme=true$" "$VIVEDAD_CONFIG_DIR/prefs.txt" || fail "prefs.txt lacks the dark theme: $(cat "$VIVEDAD_CONFIG_DIR/prefs.txt")"
# The window's background turned dark.
level=$(convert "$output/gui_settings_dark.png" -crop "40x40+$(( X + WIDTH - 60 ))+$(( Y + HEIGHT - 60 ))" -colorspace gray -format "%[fx:mean]" info:)
python3 -c "import sys; sys.exit(0 if float('$level') < 0.4 else 1)" || fail "the window is not dark ($level)"
echo "gui_settings: page cropped, title written and saved, dark theme chosen and kept in prefs.txt"
