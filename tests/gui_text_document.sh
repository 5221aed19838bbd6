#!/usr/bin/env bash
# The real program under Xvfb on an article pdflatex sets in Times, edited as a person would:
# E and a click on its last paragraph; Ctrl+A; the format bar's font list opened with every
# installed family, scrolled to its end and closed again (the window lives); a click in the size
# field, "16" and Entrée; Ctrl+Entrée and Ctrl+S. The saved file sets that paragraph at 16 points
# in an embedded font, every font of it is embedded, and the text reads as before.
#   gui_text_document.sh <pdf-zoxa> <x11_window tool> <toolbar_probe> <output folder>
set -euo pipefail
[ -n "${ZOXA_GUI_TRACE:-}" ] && set -x
program=$1
tool=$2
probe=$3
output=$4
mkdir -p "$output"

gui_name=gui_text_document
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config

cat > "$work/article.tex" <<'TEX'
\documentclass[11pt]{article}
\usepackage[T1]{fontenc}
\usepackage{times}
\pagestyle{empty}
\begin{document}
Paragraph one opens the article with a few lines of ordinary prose. It says that the text here is
set in Times and that every line is justified to the column, as a typeset article always is.

Paragraph two is the one the reader edits. It carries a first-line indent like every body
paragraph of the article, and it runs over several lines so that soft line breaks join its lines.

Paragraph three closes the page. It has the same indent and the same measure as the two above it.
\end{document}
TEX
(cd "$work" && timeout 60 pdflatex -no-shell-escape -interaction=batchmode -halt-on-error article.tex >/dev/null) ||
  fail "pdflatex made no article"
flat() { pdftotext "$1" - | tr '\n\f' '  ' | sed 's/  */ /g; s/^ //; s/ *$//'; }
before=$(flat "$work/article.pdf")

# The last paragraph's first word as poppler places it (from the page's top), and a point of the
# paragraph in PDF points (from its bottom) for the probe.
read -r word_x word_top word_bottom < <(pdftotext -bbox "$work/article.pdf" - |
  sed -n 's/.*xMin="\([0-9.]*\)" yMin="\([0-9.]*\)" xMax="[0-9.]*" yMax="\([0-9.]*\)">Paragraph<.*/\1 \2 \3/p' | sed -n 3p)
[ -n "$word_bottom" ] || fail "pdftotext found no third paragraph"
page_height=$(pdfinfo "$work/article.pdf" | sed -n 's/^Page size: *[0-9.]* x \([0-9.]*\).*/\1/p')
point_x=$(python3 -c "print(round($word_x + 60))")
point_y=$(python3 -c "print(round($page_height - ($word_top + $word_bottom) / 2))")

"$program" "$work/article.pdf" &
pid=$!
"$tool" wait "article.pdf — $caption" 30 >/dev/null || fail "no window"
window=$(xdotool search --name "article.pdf" | head -1)
xdotool windowfocus --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
read -r family_x family_y size_x size_y < <("$probe" "$WIDTH" "$HEIGHT" "--open=$work/article.pdf" \
  "--edit-paragraph=$point_x,$point_y" "text:Liberation Serif" "text:11 pt" | tr '\n' ' '; echo)
[ -n "$size_y" ] || fail "the probe did not find the format bar's font list and size field"
sleep 1

# Where a PDF point of the page lies on the screen: the page is the white area of the view,
# shown from its top.
import -window root "$work/page.png"
read -r page_left page_top page_width < <(python3 - "$work/page.png" "$X" "$Y" "$WIDTH" "$HEIGHT" <<'PY'
import subprocess, sys
shot, x0, y0, w, h = sys.argv[1], *map(int, sys.argv[2:])
ppm = subprocess.run(["convert", shot, "-alpha", "off", "-colorspace", "gray", "-depth", "8", "pgm:-"], capture_output=True).stdout
parts = ppm.split(maxsplit=4)
width, pixels = int(parts[1]), parts[4]
row = y0 + h // 2
white = [x for x in range(x0 + 200, x0 + w - 40) if pixels[row * width + x] == 255]
left, right = min(white), max(white)
column = left + 5
top = row
while top > y0 and pixels[(top - 1) * width + column] == 255:
    top -= 1
print(left, top, right - left + 1)
PY
)
page_width_points=$(pdfinfo "$work/article.pdf" | sed -n 's/^Page size: *\([0-9.]*\) x.*/\1/p')
screen_x=$(python3 -c "print(round($page_left + $point_x * $page_width / $page_width_points))")
screen_y=$(python3 -c "print(round($page_top + ($page_height - $point_y) * $page_width / $page_width_points))")
echo "paragraph 3 at page ($point_x, $point_y), screen ($screen_x, $screen_y)" >&2

xdotool key --clearmodifiers e
sleep 0.3
xdotool mousemove "$screen_x" "$screen_y"
sleep 0.3
xdotool click 1
sleep 0.8
import -window root "$output/gui_text_document_open.png"
xdotool key --clearmodifiers ctrl+a
sleep 0.3

# The font list with every installed family: opened, scrolled to its end, closed again.
xdotool mousemove $(( X + family_x )) $(( Y + family_y ))
sleep 0.3
xdotool click 1
sleep 0.8
import -window root "$output/gui_text_document_fonts.png"
xdotool mousemove $(( X + family_x )) $(( Y + family_y + 150 ))
sleep 0.3
families=$(fc-list : family | wc -l)
xdotool click --repeat "$(( families / 2 + 10 ))" --delay 40 5
sleep 0.8
import -window root "$output/gui_text_document_fonts_end.png"
cmp -s "$output/gui_text_document_fonts.png" "$output/gui_text_document_fonts_end.png" && fail "the font list did not scroll"
xdotool mousemove $(( X + family_x )) $(( Y + family_y ))
sleep 0.3
xdotool click 1
sleep 0.8
kill -0 "$pid" 2>/dev/null || fail "the window died with the font list"

# The size field takes typing: a click, "16", Entrée.
xdotool mousemove $(( X + size_x )) $(( Y + size_y ))
sleep 0.3
xdotool click 1
sleep 0.5
xdotool type --delay 150 "16"
sleep 0.3
xdotool key --clearmodifiers Return
sleep 0.6
import -window root "$output/gui_text_document_size.png"
xdotool key --clearmodifiers ctrl+Return
wait_title "article.pdf" "article.pdf * — $caption" "the paragraph was not written" 80
save_window "article.pdf"
cp "$work/article.pdf" "$output/gui_text_document.pdf"

fonts=$(pdffonts "$work/article.pdf")
echo "$fonts" | tail -n +3 | grep -v ' yes yes yes ' && fail "a font is not embedded: $fonts"
echo "$fonts" | grep -q '+LiberationSerif ' || fail "paragraph 3 is not in Liberation Serif: $fonts"
content=$(qpdf --qdf --object-streams=disable "$work/article.pdf" - | grep -ac '/FXF[0-9]* 16 Tf' || true)
[ "$content" -gt 0 ] || fail "paragraph 3 is not set at 16 points"
after=$(flat "$work/article.pdf")
[ "$after" = "$before" ] || fail "the text changed: « $after »"
kill -0 "$pid" 2>/dev/null || fail "the window died"
close_window "article.pdf"
echo "gui_text_document: the font list opened with $families families, scrolled and closed; 16 typed in the size field set the last paragraph at 16 points in an embedded Liberation Serif; every font embedded; the text as before"
