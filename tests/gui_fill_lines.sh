#!/usr/bin/env bash
# The real program under Xvfb, driven with the mouse and keyboard as a person would, on a form made
# by pdflatex (hyperref) with a multi-line text field: Sélection (V), a click on the field, two
# lines typed in the fill dialog with Entrée between them, Ctrl+Entrée, Ctrl+S; qpdf then reads
# the field's value as the two lines.
#   gui_fill_lines.sh <pdf-zoxa> <x11_window tool> <toolbar_probe> <output folder>
set -euo pipefail
[ -n "${ZOXA_GUI_TRACE:-}" ] && set -x
program=$1
tool=$2
probe=$3
output=$4
mkdir -p "$output"

gui_name=gui_fill_lines
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
cat >"$work/adresse.tex" <<'TEX'
\documentclass{article}
\usepackage{hyperref}
\hypersetup{pdftitle=Adresse}
\pagestyle{empty}
\begin{document}
\begin{Form}
\TextField[name=adresse,multiline=true,width=8cm,height=3cm]{Adresse :}
\end{Form}
\end{document}
TEX
(cd "$work" && timeout 60 pdflatex -no-shell-escape -interaction=batchmode -halt-on-error adresse.tex >/dev/null) ||
  fail "pdflatex could not make the form"

# The field's centre as fractions of the page, from its rectangle.
qpdf --json=1 --json-key=objects "$work/adresse.pdf" >"$work/objects.json"
read -r field_fx field_fy < <(python3 - "$work/objects.json" <<'PY'
import json, sys
objects = json.load(open(sys.argv[1]))["objects"]
page = next(o for o in objects.values() if isinstance(o, dict) and o.get("/Type") == "/Page")
x0, y0, x1, y1 = page["/MediaBox"]
widget = next(o for o in objects.values() if isinstance(o, dict) and o.get("/Subtype") == "/Widget")
a, b, c, d = widget["/Rect"]
print((a + c) / 2 / (x1 - x0), 1 - (b + d) / 2 / (y1 - y0))
PY
)

open_window "$work/adresse.pdf" "Adresse"

read -r page_x page_y < <("$probe" "$WIDTH" "$HEIGHT" "--open=$work/adresse.pdf" "page:$field_fx,$field_fy") ||
  fail "the page is not laid out"
probed=$("$probe" "$WIDTH" "$HEIGHT" --fill-lines=adresse "text:Valeur :" text:Remplir) ||
  fail "the fill dialog is not drawn"
read -r value_x value_y fill_x fill_y <<<"$(echo $probed)"

xdotool key --clearmodifiers v
sleep 0.3
click "$page_x" "$page_y" 1 0.8
# The box of several lines lies between its label and the buttons.
click $(( value_x + 20 )) $(( (value_y + fill_y) / 2 ))
xdotool type --delay 50 "12 rue"
# The toolkit takes a frame's typed characters before its keys: Entrée has a frame of its own.
sleep 0.3
xdotool key --clearmodifiers Return
sleep 0.3
xdotool type --delay 50 "Lyon"
sleep 0.3
import -window root "$output/gui_fill_lines.png" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+Return
"$tool" wait "Adresse * — $caption" 10 >/dev/null || fail "the field was not filled"

save_window "Adresse"
close_window "Adresse"

cp "$work/adresse.pdf" "$output/gui_fill_lines.pdf"
qpdf --check "$work/adresse.pdf" >/dev/null || fail "qpdf finds the saved file damaged"
qpdf --json=1 --json-key=acroform "$work/adresse.pdf" >"$work/form.json"
python3 - "$work/form.json" <<'PY' || fail "the saved field does not hold the two lines"
import json, sys
fields = json.load(open(sys.argv[1]))["acroform"]["fields"]
values = [f["value"] for f in fields if f["fullname"] == "adresse"]
assert values and values[0].replace("\r", "") == "12 rue\nLyon", values
PY
echo "gui_fill_lines: two lines typed in the multi-line fill box, Ctrl+Entrée, saved and read back with qpdf"
