#!/usr/bin/env bash
# The real program under Xvfb, driven with the mouse as a person would, on a three-page book whose
# bookmark "Un-un" leads to page 3: a click on that bookmark, "Supprimer la page" in the Page menu,
# a click on the bookmark again, which says in the status line that its page no longer exists
# (read from the screen with tesseract), then Ctrl+S; qpdf and mutool read the saved file without
# a missing object or an invalid page, and the bookmark keeps its title.
#   gui_delete_page.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <toolbar_probe> <output folder>
set -euo pipefail
[ -n "${ZOXA_GUI_TRACE:-}" ] && set -x
program=$1
tool=$2
maker=$3
probe=$4
output=$5
mkdir -p "$output"

gui_name=gui_delete_page
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
"$maker" "$work/livre.pdf" outline "Livre"

open_window "$work/livre.pdf" "Livre"

probed=$("$probe" "$WIDTH" "$HEIGHT" "--open=$work/livre.pdf" --outline text:Signets text:Un-un) ||
  fail "the outline is not drawn"
read -r tab_x tab_y row_x row_y <<<"$(echo $probed)"
click "$tab_x" "$tab_y"
click "$row_x" "$row_y"
choose_menu_entry 3 7 8 260x360
"$tool" wait "Livre * — $caption" 10 >/dev/null || fail "the page was not deleted"
click "$row_x" "$row_y"
sleep 0.5
# The status line runs along the bottom of the window.
import -window root -crop "${WIDTH}x34+${X}+$(( Y + HEIGHT - 34 ))" +repage -resize 300% -colorspace gray "$work/status.png"
cp "$work/status.png" "$output/gui_delete_page_status.png"
said=$(tesseract "$work/status.png" - --psm 6 -l fra 2>/dev/null | tr -d ' \n')
grep -q "Lapagedecesignetn.existeplus" <<<"$said" || fail "the status line does not say the page is gone: $said"

save_window "Livre"
close_window "Livre"

cp "$work/livre.pdf" "$output/gui_delete_page.pdf"
qpdf --check "$work/livre.pdf" >/dev/null || fail "qpdf finds the saved file damaged"
pdfinfo "$work/livre.pdf" | grep -q "^Pages: *2$" || fail "the saved file does not have two pages"
outline=$(mutool show "$work/livre.pdf" outline 2>&1)
if grep -Eq "not found|invalid page" <<<"$outline"; then fail "mutool: $outline"; fi
grep -q '"Un-un"' <<<"$outline" || fail "the bookmark lost its title: $outline"
echo "gui_delete_page: the page of Un-un deleted; the bookmark keeps its title and says its page is gone"
