#!/usr/bin/env bash
# The real program under Xvfb: page 1 moved down twice with "Déplacer la page vers le bas" from the
# Page menu, then Ctrl+S; the saved file has the first page's text on page 3.
#   gui_move_page.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <output folder>
set -euo pipefail
program=$1
tool=$2
maker=$3
output=$4
mkdir -p "$output"

gui_name=gui_move_page
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config

"$maker" "$work/pages.pdf" 3 "Trois pages"
"$program" "$work/pages.pdf" &
pid=$!
"$tool" wait "Trois pages — $caption" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "Trois pages — $caption" | head -1)
xdotool windowfocus --sync "$window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT

# Pivoter à droite, Pivoter à gauche, Recadrer la page…, Insérer une page blanche A4, Dupliquer
# la page, Déplacer la page vers le haut, Déplacer la page vers le bas.
choose_menu_entry 3 6 7 260x360
"$tool" wait "Trois pages * — $caption" 10 >/dev/null || fail "the first move changed nothing"
choose_menu_entry 3 6 7 260x360
save_window "Trois pages"

order=""
for page in 1 2 3; do
  text=$(pdftotext -f "$page" -l "$page" "$work/pages.pdf" - | tr -d '\f' | xargs)
  order="$order${order:+, }$text"
done
[ "$order" = "Page 2, Page 3, Page 1" ] || fail "page 1 moved down twice gives: $order"
close_window "Trois pages"
echo "gui_move_page: page 1 moved down twice is page 3 in the saved file"
