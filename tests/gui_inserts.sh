#!/usr/bin/env bash
# The real program under Xvfb, driven with the mouse and keyboard: the tool Formule chosen from the
# toolbar, a click on the page, a formula typed and inserted with "Insérer" once its preview has
# typeset, a second one inserted with Ctrl+Entrée; the tool Signature chosen, a click placing the remembered signature; Ctrl+S. The saved
# file, read again with qpdf and rendered with pdftoppm, holds the formula annotation with its
# LaTeX and the signature image, both drawn.
#   gui_inserts.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <toolbar_probe> <output folder>
set -euo pipefail
[ -n "${ZOXA_GUI_TRACE:-}" ] && set -x
program=$1
tool=$2
maker=$3
probe=$4
output=$5
mkdir -p "$output"

gui_name=gui_inserts
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
mkdir -p "$VIVEDAD_CONFIG_DIR"
# A remembered signature: a solid dark bar, 200 × 60 pixels.
convert -size 200x60 xc:"#111827" "PNG32:$VIVEDAD_CONFIG_DIR/signature.png"
"$maker" "$work/doc.pdf" 1 "Insertions"

"$program" "$work/doc.pdf" &
pid=$!
"$tool" wait "Insertions — $caption" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "Insertions" | head -1)
xdotool windowfocus --sync "$window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
read -r sigma_x sigma_y signature_x signature_y < <("$probe" "$WIDTH" "$HEIGHT" sigma signature | tr '\n' ' '; echo)
# The formula, centred on a point of the page.
click "$sigma_x" "$sigma_y"
click $(( WIDTH / 2 - 100 )) $(( HEIGHT / 2 - 100 ))
"$tool" wait "Formule LaTeX" 10 >/dev/null 2>&1 || true
xdotool type --delay 30 '\frac{a+b}{2}'
sleep 3  # pdflatex typesets the preview in the background
import -window root "$output/gui_inserts_formula.png" 2>/dev/null || true
# "Insérer", at the left of the dialog's button row (the dialog is centred in the window).
click $(( WIDTH / 2 - 174 )) $(( HEIGHT / 2 + 99 ))
"$tool" wait "Insertions * — $caption" 20 >/dev/null || fail "the formula was not inserted"
# A second formula, the tool still Formule, confirmed with Ctrl+Entrée sent at once with its release.
click $(( WIDTH / 2 + 150 )) $(( HEIGHT / 2 - 100 ))
sleep 0.5
xdotool type --delay 30 'x^2'
sleep 3
xdotool key ctrl+Return
sleep 1.5

# The signature, from a point of the page lower down.
click "$signature_x" "$signature_y"
click $(( WIDTH / 2 - 100 )) $(( HEIGHT / 2 + 100 ))
import -window root "$output/gui_inserts.png" 2>/dev/null || true

save_window "Insertions"
close_window "Insertions"

cp "$work/doc.pdf" "$output/gui_inserts.pdf"
qpdf --check "$work/doc.pdf" >/dev/null || fail "qpdf finds the saved file damaged"
qpdf --json=1 --json-key=pages --json-key=objects "$work/doc.pdf" >"$work/doc.json"
python3 - "$work/doc.json" <<'PY' || fail "the saved file does not hold the formula and the signature"
import json, sys
data = json.load(open(sys.argv[1]))
objects = data["objects"]
def resolve(value):
    return objects.get(value, value) if isinstance(value, str) else value
page = resolve(data["pages"][0]["object"])
annots = resolve(page.get("/Annots", []))
formulas = [resolve(a) for a in annots if resolve(resolve(a).get("/NM", "")) == "vivedad-formula"]
assert len(formulas) == 2, annots
assert [resolve(f["/ZXLatex"]) for f in formulas] == ["\\frac{a+b}{2}", "x^2"], [f["/ZXLatex"] for f in formulas]
xobjects = resolve(resolve(page["/Resources"]).get("/XObject", {}))
images = [name for name, ref in xobjects.items() if resolve(ref).get("/Subtype") == "/Image"]
assert images, xobjects
print("gui_inserts: formula", resolve(formulas[0]["/Rect"]), "and", len(images), "image(s)")
PY
# Both are drawn: the rendered page has dark pixels where the formula and the signature are.
pdftoppm -r 36 -png -singlefile "$work/doc.pdf" "$work/page"
dark=$(convert "$work/page.png" -colorspace Gray -threshold 50% -format "%[fx:int((1-mean)*w*h)]" info:)
[ "$dark" -gt 40 ] || fail "the rendered page shows too little ink ($dark dark pixels)"
echo "gui_inserts: formula and signature placed with the mouse, saved with Ctrl+S, read back with qpdf and pdftoppm"
