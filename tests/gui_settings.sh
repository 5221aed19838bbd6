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

"$program" "$work/reglages.pdf" &
pid=$!
"$tool" wait "Ancien titre — $caption" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "$caption" | head -1)
xdotool windowfocus --sync "$window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
# Opens the menu titled $1 and clicks its entry $2 (the probe finds both).
menu() {
  local probed title_x title_y entry_x entry_y
  probed=$("$probe" "$WIDTH" "$HEIGHT" "--open=$work/reglages.pdf" "--menu=$1" "top:$1" "text:$2") ||
    fail "no entry $2 in $1"
  read -r title_x title_y entry_x entry_y <<<"$(echo $probed)"
  click "$title_x" "$title_y"
  click "$entry_x" "$entry_y"
  sleep 0.3
}
# Where the probe finds the texts $3… with the dialog option $1 ($2: what is looked for).
probe_at() {
  local option=$1 what=$2
  shift 2
  "$probe" "$WIDTH" "$HEIGHT" "--open=$work/reglages.pdf" "$option" "$@" || fail "$what is not drawn"
}

# Crop: the field right of "Haut" takes a typed value after a double click.
read -r haut_x haut_y crop_x crop_y <<<"$(echo $(probe_at --dialog=crop "the crop dialog" text:Haut text:Recadrer))"
menu Page "Recadrer la page…"
xdotool mousemove $(( X + haut_x + 90 )) $(( Y + haut_y )) click --repeat 2 --delay 80 1
sleep 0.4
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 "20"
xdotool key Return
sleep 0.4
import -window root "$output/gui_settings_crop.png" 2>/dev/null || true
click "$crop_x" "$crop_y"
"$tool" wait "Ancien titre * — $caption" 10 >/dev/null || fail "the page was not cropped"

# Document properties: the title field lies right of "Titre".
read -r titre_x titre_y save_x save_y <<<"$(echo $(probe_at --dialog=properties "the properties dialog" text:Titre text:Enregistrer))"
menu Fichier "Propriétés du document…"
click $(( titre_x + 150 )) "$titre_y"
# The present title erased from the end.
xdotool key --clearmodifiers End
xdotool key --clearmodifiers --delay 150 $(printf 'BackSpace %.0s' $(seq 20))
xdotool type --delay 50 "Nouveau titre"
sleep 0.3
import -window root "$output/gui_settings_properties.png" 2>/dev/null || true
click "$save_x" "$save_y"
"$tool" wait "Nouveau titre * — $caption" 10 >/dev/null || fail "the title did not change"
xdotool key --clearmodifiers ctrl+s
"$tool" wait "Nouveau titre — $caption" 10 >/dev/null || fail "not saved"

# Preferences: "Thème sombre", then "Enregistrer".
read -r dark_x dark_y keep_x keep_y <<<"$(echo $(probe_at --dialog=preferences "the preferences" "text:Thème sombre" text:Enregistrer))"
menu Édition "Préférences…"
click "$dark_x" "$dark_y"
click "$keep_x" "$keep_y"
sleep 0.5
import -window root "$output/gui_settings_dark.png"
close_window "Nouveau titre"

info=$(pdfinfo -box "$work/reglages.pdf")
grep -q "^Title: *Nouveau titre$" <<<"$info" || fail "pdfinfo does not read the new title: $info"
# 20 mm = 56.69 points off the top of the 842-point page.
grep -Eq "^CropBox: +0\.00 +0\.00 +595\.00 +785\.3" <<<"$info" || fail "the crop box is not 20 mm lower: $info"
grep -q "^dark_theme=true$" "$VIVEDAD_CONFIG_DIR/prefs.txt" || fail "prefs.txt lacks the dark theme: $(cat "$VIVEDAD_CONFIG_DIR/prefs.txt")"
# The left panel's background, below the thumbnail, turned dark.
level=$(convert "$output/gui_settings_dark.png" -crop "60x60+$(( X + 40 ))+$(( Y + HEIGHT - 250 ))" -colorspace gray -format "%[fx:mean]" info:)
python3 -c "import sys; sys.exit(0 if float('$level') < 0.4 else 1)" || fail "the window is not dark ($level)"
echo "gui_settings: page cropped, title written and saved, dark theme chosen and kept in prefs.txt"
