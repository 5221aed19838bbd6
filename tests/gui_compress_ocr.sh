#!/usr/bin/env bash
# The real program under Xvfb, driven with the mouse and keyboard as a person would:
#  1. a page holding an uncompressed 300-ppi picture; "Compresser le PDF…" from the Outils menu,
#     "Compresser", Ctrl+S: the saved file is smaller and its picture a JPEG;
#  2. a scanned French page (an image only); "Reconnaissance de texte (OCR)…" from the Outils menu,
#     "Lancer l'OCR", Ctrl+S once it is done: pdftotext finds "château", "forêt" and "déjà".
#   gui_compress_ocr.sh <pdf-zoxa> <x11_window tool> <toolbar_probe> <output folder>
set -euo pipefail
[ -n "${ZOXA_GUI_TRACE:-}" ] && set -x
program=$1
tool=$2
probe=$3
output=$4
mkdir -p "$output"
tools=$(cd "$(dirname "$0")/tools" && pwd)

gui_name=gui_compress_ocr
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config

# Starts the program on $1 (window title $2) and reads the window's place.
start() {
  "$program" "$1" &
  pid=$!
  "$tool" wait "$2 — $caption" 30 >/dev/null || fail "no window for $2"
  window=$(xdotool search --name "$2" | head -1)
  xdotool windowfocus --sync "$window"
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
}

# Opens the Outils menu and clicks its entry $2 (the probe finds both with the document $1 open).
outils() {
  local probed title_x title_y entry_x entry_y
  probed=$("$probe" "$WIDTH" "$HEIGHT" "--open=$1" --menu=Outils top:Outils "text:$2") || fail "no entry $2"
  read -r title_x title_y entry_x entry_y <<<"$(echo $probed)"
  click "$title_x" "$title_y"
  click "$entry_x" "$entry_y"
  sleep 0.5
}

# Ctrl+S, then waits for the title $1 without " *"; then closes the window.
save_and_close() {
  xdotool key --clearmodifiers ctrl+s
  for _ in $(seq 100); do
    [ "$("$tool" title "$1" 5)" = "$1 — $caption" ] && break
    sleep 0.1
  done
  [ "$("$tool" title "$1" 5)" = "$1 — $caption" ] || fail "not saved: $("$tool" title "$1" 5)"
  "$tool" close "$1" 5
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program exited with $status"
}

# 1. Compression.
python3 "$tools/image_pdf.py" "$work/photo.pdf" 144 96 --photo 600 400 raw
before=$(stat -c %s "$work/photo.pdf")
start "$work/photo.pdf" photo.pdf
probed=$("$probe" "$WIDTH" "$HEIGHT" "--open=$work/photo.pdf" --dialog=compress text:Compresser) ||
  fail "the compress dialog is not drawn"
read -r compress_x compress_y <<<"$(echo $probed)"
outils "$work/photo.pdf" "Compresser le PDF…"
import -window root "$output/gui_compress_dialog.png" 2>/dev/null || true
click "$compress_x" "$compress_y"
"$tool" wait "photo.pdf * — $caption" 20 >/dev/null || fail "the compression changed nothing"
save_and_close photo.pdf
after=$(stat -c %s "$work/photo.pdf")
[ "$after" -lt "$before" ] || fail "the saved file is not smaller ($before → $after bytes)"
qpdf --check "$work/photo.pdf" >/dev/null || fail "qpdf finds the compressed file damaged"
# grep stops at the first match; reading from a process substitution keeps the early end from
# failing the pipeline (qpdf would die of SIGPIPE under pipefail).
grep -aq DCTDecode <(qpdf --qdf --object-streams=disable "$work/photo.pdf" -) || fail "the picture is not a JPEG"
echo "gui_compress_ocr: compressed from the Outils menu, $before → $after bytes"

# 2. Text recognition.
command -v tesseract >/dev/null || { echo "gui_compress_ocr: tesseract missing, OCR part skipped"; exit 0; }
python3 - "$work/texte.pdf" <<'PY'
import sys
# Helvetica in WinAnsi: é e9, â e2, ê ea, à e0.
lines = [(b"Le ch\\342teau dans la for\\352t", 700), (b"Il est d\\351j\\340 midi.", 650)]
content = b"BT /F1 24 Tf " + b" ".join(b"1 0 0 1 72 %d Tm (%s) Tj" % (y, t) for t, y in lines) + b" ET"
objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 << /Type /Font "
           b"/Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >> >> /Contents 4 0 R >>",
           b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream"]
pdf, offsets = bytearray(b"%PDF-1.7\n"), []
for n, body in enumerate(objects, 1):
    offsets.append(len(pdf)); pdf += b"%d 0 obj\n" % n + body + b"\nendobj\n"
xref = len(pdf)
pdf += b"xref\n0 5\n0000000000 65535 f \n" + b"".join(b"%010d 00000 n \n" % o for o in offsets)
pdf += b"trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % xref
open(sys.argv[1], "wb").write(pdf)
PY
pdftoppm -r 300 -gray -singlefile "$work/texte.pdf" "$work/scan"
python3 "$tools/image_pdf.py" "$work/scan.pdf" 595 842 "$work/scan.pgm" flate
[ -z "$(pdftotext "$work/scan.pdf" - | tr -d '[:space:]')" ] || fail "the scan already holds text"
start "$work/scan.pdf" scan.pdf
probed=$("$probe" "$WIDTH" "$HEIGHT" "--open=$work/scan.pdf" --dialog=ocr "text:Lancer l'OCR") ||
  fail "the OCR dialog is not drawn"
read -r ocr_x ocr_y <<<"$(echo $probed)"
outils "$work/scan.pdf" "Reconnaissance de texte (OCR)…"
import -window root "$output/gui_ocr_dialog.png" 2>/dev/null || true
click "$ocr_x" "$ocr_y"
if ! "$tool" wait "scan.pdf * — $caption" 90 >/dev/null; then
  import -window root "$output/gui_ocr_failed.png" 2>/dev/null || true
  fail "the recognition wrote nothing"
fi
import -window root "$output/gui_ocr.png" 2>/dev/null || true
save_and_close scan.pdf
text=$(pdftotext -enc UTF-8 "$work/scan.pdf" -)
for word in château forêt déjà; do
  grep -q "$word" <<<"$text" || fail "pdftotext does not find $word in: $text"
done
echo "gui_compress_ocr: OCR from the Outils menu, the saved scan is searchable"
