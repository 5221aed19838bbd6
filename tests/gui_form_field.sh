#!/usr/bin/env bash
# The real program under Xvfb, driven with the mouse and keyboard as a person would: the tool
# Champ chosen on the toolbar, "Continuer" in the new-field dialog, a field dragged on the page,
# then with Sélection (V) a click on the field, a value typed in the fill dialog, "Remplir" and
# Ctrl+S; the saved file, read again with qpdf, holds the field champ1 with that value.
#   gui_form_field.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <toolbar_probe> <output folder>
set -euo pipefail
[ -n "${ZOXA_GUI_TRACE:-}" ] && set -x
program=$1
tool=$2
maker=$3
probe=$4
output=$5
mkdir -p "$output"

gui_name=gui_form_field
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
"$maker" "$work/champ.pdf" 1 "Formulaire"

"$program" "$work/champ.pdf" &
pid=$!
"$tool" wait "Formulaire — $caption" 30 >/dev/null || fail "no window"
windows=$(xdotool search --name "Formulaire")
window=${windows%%$'\n'*}
xdotool windowfocus --sync "$window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"

# Where the window draws the Champ button and the dialogs' controls, from the program's own layout.
read -r champ_x champ_y < <("$probe" "$WIDTH" "$HEIGHT" form) || fail "the Champ button is not drawn"
read -r continue_x continue_y < <("$probe" "$WIDTH" "$HEIGHT" --new-field text:Continuer) ||
  fail "the new-field dialog has no Continuer"
probed=$("$probe" "$WIDTH" "$HEIGHT" --fill-field=champ1 "text:Valeur :" text:Remplir) ||
  fail "the fill dialog has no Remplir"
read -r value_x value_y fill_x fill_y <<<"$(echo $probed)"
click "$champ_x" "$champ_y"
"$tool" wait "Nouveau champ" 10 >/dev/null 2>&1 || true
click "$continue_x" "$continue_y"
import -window root "$output/gui_form_field_tool.png" 2>/dev/null || true

# A field dragged on the page, in small steps as a hand would.
left=$(( X + WIDTH / 2 - 100 ))
top=$(( Y + HEIGHT / 2 - 150 ))
xdotool mousemove "$left" "$top"
sleep 0.2
xdotool mousedown 1
for step in $(seq 0 10); do
  xdotool mousemove $(( left + step * 20 )) $(( top + step * 3 ))
  sleep 0.02
done
xdotool mouseup 1
"$tool" wait "Formulaire * — $caption" 10 >/dev/null || fail "no field was created"

# Sélection, a click on the field, a value typed in the fill dialog, "Remplir".
xdotool key --clearmodifiers v
sleep 0.3
xdotool mousemove $(( left + 100 )) $(( top + 15 ))
sleep 0.2
xdotool click 1
sleep 0.8
# The value field lies under its label, above the buttons.
click "$value_x" $(( (value_y + fill_y) / 2 ))
xdotool type --delay 50 "Bonjour"
sleep 0.3
import -window root "$output/gui_form_field_fill.png" 2>/dev/null || true
click "$fill_x" "$fill_y"
import -window root "$output/gui_form_field.png" 2>/dev/null || true

save_window "Formulaire"
close_window "Formulaire"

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
