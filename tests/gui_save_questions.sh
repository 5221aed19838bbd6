#!/usr/bin/env bash
# Saves that must not simply replace the file, in the real program under Xvfb. A two-page file
# whose first page holds 100,000 nested arrays opens with the one page that can be read; Ctrl+S
# then asks before replacing it (a dialog appears, Échap closes it) and the file keeps its two
# pages for poppler. A read-only file is not replaced by Ctrl+S either. A file with a second hard
# link is saved into the same file: both names show the saved pages.
#   gui_save_questions.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <output folder>
set -euo pipefail
program=$1
tool=$2
maker=$3
output=$4
mkdir -p "$output"

gui_name=gui_save_questions
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config

# Ends the program without saving the change left in its window.
stop_program() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}

# Turns the page shown of the window `$1`, presses Ctrl+S and checks that a dialog opened in place
# of the save: the title keeps its " *" and the window changed; Échap then closes the dialog.
expect_question() {
  xdotool key --clearmodifiers ctrl+shift+Right
  wait_title "$1" "$1 * — $caption" "$1: the page was not turned"
  sleep 0.5
  import -window root "$work/before.png"
  xdotool key --clearmodifiers ctrl+s
  sleep 1.5
  [ "$("$tool" title "$1" 5)" = "$1 * — $caption" ] || fail "$1: saved without asking"
  import -window root "$work/question.png"
  cp "$work/question.png" "$output/$gui_name-$1.png" 2>/dev/null || true
  changed=$(compare -metric AE "$work/before.png" "$work/question.png" null: 2>&1 || true)
  [ "${changed%% *}" -gt 1000 ] || fail "$1: no question shown ($changed pixels changed)"
  xdotool key --clearmodifiers Escape
  sleep 1
  import -window root "$work/after.png"
  changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
  [ "${changed%% *}" -lt 1000 ] || fail "$1: Échap left the question open ($changed pixels changed)"
}

"$maker" "$work/profond.pdf" nested-arrays
cp "$work/profond.pdf" "$work/original.pdf"
[ "$(pdfinfo "$work/profond.pdf" | awk '/^Pages:/ {print $2}')" = 2 ] || fail "poppler does not read two pages"
open_window "$work/profond.pdf" "profond.pdf"
expect_question "profond.pdf"
stop_program
cmp -s "$work/profond.pdf" "$work/original.pdf" || fail "the repaired file was replaced"
[ "$(pdfinfo "$work/profond.pdf" | awk '/^Pages:/ {print $2}')" = 2 ] || fail "the original lost pages"

"$maker" "$work/verrou.pdf" 2
chmod 0444 "$work/verrou.pdf"
cp "$work/verrou.pdf" "$work/original.pdf"
open_window "$work/verrou.pdf" "verrou.pdf"
expect_question "verrou.pdf"
stop_program
cmp -s "$work/verrou.pdf" "$work/original.pdf" || fail "the read-only file was replaced"
[ "$(stat -c %a "$work/verrou.pdf")" = 444 ] || fail "the read-only file changed its mode"

"$maker" "$work/lien.pdf" 2
ln "$work/lien.pdf" "$work/autre-nom.pdf"
open_window "$work/lien.pdf" "lien.pdf"
xdotool key --clearmodifiers ctrl+shift+Right
wait_title "lien.pdf" "lien.pdf * — $caption" "lien.pdf: the page was not turned"
save_window "lien.pdf" "the hard-linked file was not saved"
[ "$(stat -c %h "$work/lien.pdf")" = 2 ] || fail "the file lost its second link"
cmp -s "$work/lien.pdf" "$work/autre-nom.pdf" || fail "the second name does not show the save"
pdfinfo -f 1 -l 1 "$work/autre-nom.pdf" | grep -Eq 'Page +1 rot: +90' || fail "the save is not under the second name"
close_window "lien.pdf — $caption"
echo "gui_save_questions: repaired and read-only files asked before being replaced; hard links kept"
