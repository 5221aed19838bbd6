#!/usr/bin/env bash
# Page › Fusionner des PDF… as a person would, both files chosen in the GTK dialog (Ctrl+A): a
# manual typeset here by pdflatex with hyperref, and a file with bookmarks of its own. Read by
# other programs, the merged file keeps at least the bookmarks of both (mutool), and every go-to
# name of its links is one of its named destinations (pdfinfo).
#   gui_merge_outlines.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <toolbar_probe> <output folder>
set -euo pipefail
program=$1
tool=$2
maker=$3
probe=$4
output=$5
mkdir -p "$output"

gui_name=gui_merge_outlines
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config

mkdir -p "$work/tex" "$work/sources"
cat >"$work/tex/manuel.tex" <<'TEX'
\documentclass{article}
\usepackage{hyperref}
\begin{document}
\tableofcontents
\section{Introduction}\label{intro} See section~\ref{usage} and page~\pageref{last}.
\subsection{Goals} Text.
\newpage
\section{Usage}\label{usage} Back to \hyperlink{page.1}{the start}; see~\ref{intro}.
\subsection{Options} Text.
\newpage
\section{Reference}\label{last} The end, see~\ref{usage}.
\end{document}
TEX
for _ in 1 2; do  # the second pass writes the table of contents
  (cd "$work/tex" && pdflatex -no-shell-escape -interaction=batchmode manuel.tex >/dev/null) || fail "pdflatex failed"
done
cp "$work/tex/manuel.pdf" "$work/sources/a-manuel.pdf"
"$maker" "$work/sources/b-signets.pdf" outline "Signets"
"$maker" "$work/depart.pdf" 1 "Depart"
open_window "$work/depart.pdf" "Depart"

read -r page_x page_y entry_x entry_y < <("$probe" "$WIDTH" "$HEIGHT" "--open=$work/depart.pdf" --menu=Page \
  "top:Page" "text:Fusionner des PDF…" | tr '\n' ' '; echo)
[ -n "${entry_y:-}" ] || fail "the probe found no merge entry"
click "$page_x" "$page_y"
click "$entry_x" "$entry_y"
"$tool" wait "Fusionner des PDF" 20 >/dev/null || fail "no merge dialog"
xdotool windowfocus --sync "$(xdotool search --name "Fusionner des PDF" | head -1)"
sleep 0.5
# Into the sources' folder, then both files (listed in name order).
xdotool key --clearmodifiers ctrl+l
xdotool type --delay 10 "$work/sources/"
sleep 0.5
xdotool key Return
sleep 1
xdotool key --clearmodifiers ctrl+a
sleep 0.3
xdotool key Return
"$tool" wait "Enregistrer la fusion" 20 >/dev/null || fail "no dialog for the merged file"
xdotool windowfocus --sync "$(xdotool search --name "Enregistrer la fusion" | head -1)"
sleep 0.5
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "$work/fusion.pdf"
sleep 0.5
xdotool key Return
for _ in $(seq 100); do
  [ -s "$work/fusion.pdf" ] && break
  sleep 0.1
done
[ -s "$work/fusion.pdf" ] || fail "the merged file was not written"
sleep 0.5
import -window root "$output/gui_merge_outlines.png" 2>/dev/null || true
close_window "Depart"

qpdf --check "$work/fusion.pdf" >/dev/null || fail "qpdf finds the merged file damaged"
bookmarks() { mutool show "$1" outline | grep -c . || true; }
merged=$(bookmarks "$work/fusion.pdf")
inputs=$(( $(bookmarks "$work/sources/a-manuel.pdf") + $(bookmarks "$work/sources/b-signets.pdf") ))
[ "$inputs" -ge 8 ] || fail "the inputs hold only $inputs bookmarks"
[ "$merged" -ge "$inputs" ] || fail "the merged file has $merged bookmarks, its inputs $inputs"
pdfinfo -dests "$work/fusion.pdf" >"$work/dests.txt"
python3 - "$work/fusion.pdf" "$work/dests.txt" <<'PY' || fail "a link of the merged file leads to a name it lacks"
import json, re, subprocess, sys
listed = set(re.findall(r'"([^"]+)"\s*$', open(sys.argv[2]).read(), re.M))
data = json.loads(subprocess.run(["qpdf", "--json=2", sys.argv[1]], capture_output=True, text=True, check=True).stdout)
objects = data["qpdf"][1]
used = []
for key, value in objects.items():
    d = value.get("value")
    if isinstance(d, dict) and d.get("/Subtype") == "/Link":
        action = d.get("/A")
        if isinstance(action, str) and action.endswith(" R"):
            action = objects["obj:" + action]["value"]
        if isinstance(action, dict) and isinstance(action.get("/D"), str):
            used.append(action["/D"][2:])  # "u:" before the text
missing = [name for name in used if name not in listed]
print(f"{len(used)} go-to names, {len(listed)} destinations, missing {missing}", file=sys.stderr)
sys.exit(0 if used and not missing else 1)
PY
echo "gui_merge_outlines: $merged bookmarks kept of $inputs, every go-to name of the links resolves"
