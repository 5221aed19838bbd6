#!/usr/bin/env bash
# The real program under Xvfb, driven with the mouse and keyboard as a person would: the tool
# Champ chosen on the toolbar, "Continuer" in the new-field dialog, a field dragged on the page,
# then with Sélection (V) a click on the field, a value typed in the fill dialog, "Remplir" and
# Ctrl+S; the saved file, read again with qpdf, holds the field champ1 with that value.
#   gui_form_field.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <icon_png tool> <output folder>
set -euo pipefail
program=$1
tool=$2
maker=$3
icon_png=$4
output=$5
mkdir -p "$output"

gui_name=gui_form_field
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
"$maker" "$work/champ.pdf" 1 "Formulaire"

"$program" "$work/champ.pdf" &
pid=$!
"$tool" wait "Formulaire — PDF-Zoxa" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "Formulaire" | head -1)
xdotool windowfocus --sync "$window"
sleep 1

# Boxes (width height left top) drawn in the frame colour of buttons and fields inside the dialog
# around the screen's centre, sorted from top to bottom.
dialog_boxes() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop 900x600+350+200 +repage -fuzz 4% -fill white -opaque "#DFE3E8" \
    -fill black +opaque white -define connected-components:verbose=true \
    -define connected-components:area-threshold=40 -connected-components 8 null: 2>/dev/null |
    awk '$NF == "gray(255)" || $NF == "srgb(255,255,255)" { split($2, g, /[x+]/);
         if (g[1] >= 14 && g[1] <= 420 && g[2] >= 14 && g[2] <= 40) print g[1], g[2], g[3] + 350, g[4] + 200 }' |
    sort -k4,4n -k3,3n
}
click_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.5
}

# The Champ button: its icon found on the toolbar strip.
import -window root "$work/start.png"
convert "$work/start.png" -crop 1400x90+0+0 +repage "$work/strip.png"
background=$(convert "$work/strip.png" -format %c histogram:info: | sort -rn | head -1 | grep -o '#[0-9A-Fa-f]\{6\}')
"$icon_png" form 20 "$background" "$work/form.png" || fail "the icon could not be drawn"
match=$(compare -metric RMSE -subimage-search "$work/strip.png" "$work/form.png" null: 2>&1 || true)
[[ "$match" =~ @\ ([0-9]+),([0-9]+) ]] || fail "the Champ button was not found ($match)"
click_at $(( BASH_REMATCH[1] + 10 )) $(( BASH_REMATCH[2] + 10 ))

# The new-field dialog: its last row holds "Continuer" then "Annuler".
mapfile -t boxes < <(dialog_boxes)
[ "${#boxes[@]}" -ge 2 ] || fail "no new-field dialog (${#boxes[@]} boxes)"
read -r w h x y <<<"${boxes[-2]}"
click_at $(( x + w / 2 )) $(( y + h / 2 ))
import -window root "$output/gui_form_field_tool.png" 2>/dev/null || true

# A field dragged on the page, in small steps as a hand would.
xdotool mousemove 560 330
sleep 0.2
xdotool mousedown 1
for step in $(seq 0 10); do
  xdotool mousemove $(( 560 + step * 20 )) $(( 330 + step * 3 ))
  sleep 0.02
done
xdotool mouseup 1
"$tool" wait "Formulaire * — PDF-Zoxa" 10 >/dev/null || fail "no field was created"

# Sélection, a click on the field, a value typed in the fill dialog, "Remplir".
xdotool key --clearmodifiers v
sleep 0.3
click_at 660 345
mapfile -t boxes < <(dialog_boxes)
[ "${#boxes[@]}" -ge 3 ] || fail "no fill dialog (${#boxes[@]} boxes)"
read -r w h x y <<<"${boxes[-3]}"
click_at $(( x + w / 2 )) $(( y + h / 2 ))
xdotool type --delay 50 "Bonjour"
sleep 0.3
read -r w h x y <<<"${boxes[-2]}"
click_at $(( x + w / 2 )) $(( y + h / 2 ))
import -window root "$output/gui_form_field.png" 2>/dev/null || true

xdotool key --clearmodifiers ctrl+s
for _ in $(seq 50); do
  [ "$("$tool" title "Formulaire" 5)" = "Formulaire — PDF-Zoxa" ] && break
  sleep 0.1
done
[ "$("$tool" title "Formulaire" 5)" = "Formulaire — PDF-Zoxa" ] || fail "not saved: $("$tool" title "Formulaire" 5)"
"$tool" close "Formulaire" 5
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program exited with $status"

cp "$work/champ.pdf" "$output/gui_form_field.pdf"
qpdf --check "$work/champ.pdf" >/dev/null || fail "qpdf finds the saved file damaged"
qpdf --json=1 --json-key=acroform "$work/champ.pdf" >"$work/champ.json"
python3 - "$work/champ.json" <<'PY' || fail "the saved file does not hold the filled field"
import json, sys
fields = json.load(open(sys.argv[1]))["acroform"]["fields"]
assert len(fields) == 1, fields
field = fields[0]
assert field["fullname"] == "champ1", field["fullname"]
assert field["value"] in ("Bonjour", "u:Bonjour"), field["value"]
print(f"gui_form_field: {field['fullname']} = {field['value']}")
PY
echo "gui_form_field: field dragged with Champ, filled in its dialog, saved with Ctrl+S and read back with qpdf"
