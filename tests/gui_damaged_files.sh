#!/usr/bin/env bash
# Damaged files in the real program under Xvfb. Each file whose page tree loops opens with its
# three pages: Ctrl+Maj+Droite turns the page shown, Ctrl+S saves, and qpdf walks the saved file's
# tree without a loop and pdftotext reads the three pages in order. A file nothing can read opens
# the error dialog, which Entrée closes. The session ends without a leak report.
#   gui_damaged_files.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <output folder>
set -euo pipefail
program=$1
tool=$2
maker=$3
output=$4
mkdir -p "$output"

gui_name=gui_damaged_files
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config

for kind in self-listing-tree deep-looping-tree; do
  file=$work/$kind.pdf
  "$maker" "$file" "$kind"
  cp "$file" "$work/original.pdf"
  "$program" "$file" &
  pid=$!
  "$tool" wait "$kind.pdf — $caption" 30 || fail "$kind: the window never appeared"
  sleep 1
  xdotool key --clearmodifiers ctrl+shift+Right
  wait_title "$kind.pdf" "$kind.pdf * — $caption" "$kind: the page was not turned"
  cmp -s "$file" "$work/original.pdf" || fail "$kind: the file changed before it was saved"
  save_window "$kind.pdf" "$kind: not saved"
  close_window "$kind.pdf — $caption"

  [ "$(qpdf --show-npages "$file")" = 3 ] || fail "$kind: qpdf counts $(qpdf --show-npages "$file") pages"
  qpdf --check "$file" >"$work/check.txt" 2>&1 || fail "$kind: qpdf --check: $(cat "$work/check.txt")"
  if grep -q "Loop detected" "$work/check.txt"; then fail "$kind: qpdf still finds a loop"; fi
  [ "$(pdftotext "$file" - | tr -s '\n\f' ' ')" = "Page 1 Page 2 Page 3 " ] \
    || fail "$kind: pdftotext reads '$(pdftotext "$file" - | tr -s '\n\f' ' ')'"
  pdfinfo -f 1 -l 1 "$file" | grep -Eq 'Page +1 rot: +90' || fail "$kind: page 1 was not saved turned"
done

# A file none of the readers can make anything of: the error dialog, closed by Entrée.
printf '%%PDF-1.7\nrien de lisible\n%%%%EOF\n' >"$work/illisible.pdf"
"$program" "$work/illisible.pdf" &
pid=$!
"$tool" wait "Sans titre — $caption" 30 || fail "the window never appeared for the unreadable file"
sleep 1
import -window root "$work/with_dialog.png"
xdotool key --clearmodifiers Return
sleep 1
import -window root "$work/after_enter.png"
cp "$work/with_dialog.png" "$work/after_enter.png" "$output/" 2>/dev/null || true
changed=$(compare -metric AE "$work/with_dialog.png" "$work/after_enter.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 1000 ] || fail "Entrée left the error dialog open ($changed pixels changed)"
close_window "$caption"
echo "gui_damaged_files: looping trees shown, turned and saved sound; the error dialog closed by Entrée"
