#!/usr/bin/env bash
# Editing a paragraph in place in the real program under Xvfb with a French AZERTY keyboard: E,
# a click on a DejaVu Sans line, Ctrl+A, French text typed with its accents and a dead circumflex,
# Ctrl+Entrée and Ctrl+S give a file whose text is exactly what was typed, in a DejaVu Sans subset.
# Then typing, Ctrl+Z (which undoes the typing, not the document), Échap and Ctrl+S leave the
# document unmodified and the saved text as it was. Texte libre (X), a click and a word make one
# text box; Ajouter texte, a click and words write page text.
#   gui_text_edit.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <toolbar_probe> <output folder>
set -euo pipefail
program=$1
tool=$2
maker=$3
probe=$4
output=$5
mkdir -p "$output"

gui_name=gui_text_edit
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
"$maker" "$work/paragraphe.pdf" paragraph "Paragraphe"

setxkbmap fr || fail "no French layout"
setxkbmap -query | grep -q 'layout: *fr' || fail "the layout is not French"

"$program" "$work/paragraphe.pdf" &
pid=$!
"$tool" wait "Paragraphe — $caption" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "Paragraphe" | head -1)
xdotool windowfocus --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
sleep 1

typed='Le cœur à l’été, ça déçoit ! Où êtes-vous ? Très bien.'
xdotool key --clearmodifiers e
sleep 0.3
read -r line_x line_y < <(red_centre)
echo "clicking the line at $line_x $line_y (window $X $Y ${WIDTH}x$HEIGHT)" >&2
xdotool mousemove "$line_x" "$line_y"
sleep 0.3
xdotool click 1
sleep 0.6
import -window root "$output/gui_text_edit_open.png"
xdotool key --clearmodifiers ctrl+a
# œ, ’ and ê are not on the French keys: xdotool lends each a spare key and takes it back half its
# delay after the release, which must outlast a slow (sanitised) program's reading of the press.
xdotool type --delay 300 "$typed"
xdotool key --delay 60 dead_circumflex e
sleep 0.5
import -window root "$output/gui_text_edit_typing.png"
xdotool key --clearmodifiers ctrl+Return
sleep 0.8
xdotool key --clearmodifiers ctrl+s
sleep 1
[ "$("$tool" title "Paragraphe" 5)" = "Paragraphe — $caption" ] || fail "the edit was not saved"

text=$(pdftotext "$work/paragraphe.pdf" - | tr '\n\f' '  ' | sed 's/  */ /g; s/ *$//')
[ "$text" = "${typed}ê" ] || fail "the saved text is « $text »"
pdffonts "$work/paragraphe.pdf" | grep -Eq '^[A-Z]{6}\+DejaVuSans +CID TrueType' || fail "no DejaVu Sans subset: $(pdffonts "$work/paragraphe.pdf")"

# Typing undone with Ctrl+Z inside the editor: the document keeps no change.
read -r line_x line_y < <(red_centre)
xdotool mousemove "$line_x" "$line_y"
sleep 0.3
xdotool click 1
sleep 0.6
xdotool type --delay 40 "zut"
sleep 0.3
xdotool key --clearmodifiers ctrl+z
sleep 0.3
xdotool key --clearmodifiers Escape
sleep 0.4
[ "$("$tool" title "Paragraphe" 5)" = "Paragraphe — $caption" ] || fail "the cancelled edit changed the document"
xdotool key --clearmodifiers ctrl+s
sleep 1
again=$(pdftotext "$work/paragraphe.pdf" - | tr '\n\f' '  ' | sed 's/  */ /g; s/ *$//')
[ "$again" = "$text" ] || fail "the text changed after a cancelled edit: « $again »"

# Texte libre (X): a click on an empty part of the page, a word, Ctrl+Entrée: one text box.
xdotool key --clearmodifiers x
sleep 0.3
xdotool mousemove "$line_x" $(( line_y + 200 ))
sleep 0.3
xdotool click 1
sleep 0.6
xdotool type --delay 300 "Boîte libre"
sleep 0.3
xdotool key --clearmodifiers ctrl+Return
sleep 0.8
import -window root "$output/gui_text_edit_box.png"
xdotool key --clearmodifiers ctrl+s
sleep 1
boxes=$(qpdf --qdf --object-streams=disable "$work/paragraphe.pdf" - | grep -ac '/Subtype /FreeText' || true)
[ "$boxes" -eq 1 ] || fail "$boxes text boxes after Texte libre"

# Ajouter texte (a toolbar button): a click on an empty part, a word, Ctrl+Entrée: page text.
read -r plus_x plus_y < <("$probe" "$WIDTH" "$HEIGHT" text-plus | tr '\n' ' '; echo)
xdotool mousemove $(( X + plus_x )) $(( Y + plus_y ))
sleep 0.3
xdotool click 1
sleep 0.3
xdotool mousemove $(( line_x + 350 )) $(( line_y + 200 ))
sleep 0.3
xdotool click 1
sleep 0.6
xdotool type --delay 60 "Ajout sur la page"
sleep 0.3
xdotool key --clearmodifiers ctrl+Return
sleep 0.8
xdotool key --clearmodifiers ctrl+s
sleep 1
pdftotext "$work/paragraphe.pdf" - | grep -q "Ajout sur la page" || fail "Ajouter texte wrote nothing"

close_window "Paragraphe"
echo "gui_text_edit: AZERTY typing saved as « $text » in a DejaVu Sans subset; Ctrl+Z and Échap left the file as saved; Texte libre made one text box; Ajouter texte wrote page text"
