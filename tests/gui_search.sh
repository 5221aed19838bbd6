#!/usr/bin/env bash
# The real program under Xvfb, driven with the keyboard: Ctrl+F, a word typed in the search field
# over another one that Ctrl+A selected, and Enter show its one hit, on page 3 of 4, which becomes
# the current page; Échap leaves the field, Ctrl+Maj+Droite turns the current page and Ctrl+S
# saves. qpdf finds page 3 alone turned.
# The same on a 120-page document, whose later pages the search's helper processes read: the hit
# on page 97 is found and no helper outlives the search. Last, the program's helper mode itself
# (--text-pages) answers a request written as the window writes it.
#   gui_search.sh <pdf-zoxa> <x11_window tool> <make_test_pdf tool> <output folder>
set -euo pipefail
[ -n "${ZOXA_GUI_TRACE:-}" ] && set -x
program=$1
tool=$2
maker=$3
output=$4
mkdir -p "$output"

gui_name=gui_search
source "$(dirname "$0")/gui_common.sh" "$@"
export VIVEDAD_CONFIG_DIR=$work/config
"$maker" "$work/recherche.pdf" 4 "Recherche"

# Searches the open window for `$2` and turns the page of the hit; `$1` is the document's title.
# `$3`: a screenshot of the hit shown, when given.
# A text typed first is replaced: Ctrl+A, sent at once with its release, selects it all.
search_and_turn() {
  xdotool key --clearmodifiers ctrl+f
  sleep 0.5
  xdotool type --delay 50 "faux"
  sleep 0.2
  xdotool key ctrl+a
  xdotool type --delay 50 "$2"
  sleep 0.2
  xdotool key --clearmodifiers Return
  sleep 1.5
  [ -z "${3:-}" ] || import -window root "$3" 2>/dev/null || true
  xdotool key --clearmodifiers Escape
  sleep 0.3
  xdotool key --clearmodifiers ctrl+shift+Right
  "$tool" wait "$1 * — $caption" 10 >/dev/null || fail "no page was turned in $1"
}

# The saved file `$1` as qpdf reads it: "page:rotation" of every turned page.
turned_pages() {
  qpdf --check "$1" >/dev/null || fail "qpdf finds $1 damaged"
  qpdf --json=1 --json-key=pages "$1" >"$work/pages.json"
  qpdf --json=1 --json-key=objects "$1" >"$work/objects.json"
  python3 - "$work/pages.json" "$work/objects.json" <<'PY'
import json, sys
pages = json.load(open(sys.argv[1]))["pages"]
objects = json.load(open(sys.argv[2]))["objects"]
turns = [objects[page["object"]].get("/Rotate", 0) for page in pages]
print(" ".join(f"{i + 1}:{turn}" for i, turn in enumerate(turns) if turn != 0))
PY
}

open_window "$work/recherche.pdf" "Recherche"
search_and_turn "Recherche" "Page 3" "$output/gui_search.png"
save_window "Recherche"
close_window "Recherche"
cp "$work/recherche.pdf" "$output/gui_search.pdf"
turned=$(turned_pages "$work/recherche.pdf")
[ "$turned" = "3:90" ] || fail "the page turned is not the page of the hit: $turned"
echo "gui_search: the hit of a typed search became the current page"

"$maker" "$work/longue.pdf" 120 "Longue"
open_window "$work/longue.pdf" "Longue"
search_and_turn "Longue" "Page 97"
# The helpers ended with the search and were waited for: the window has no child left.
children=$(ps -o pid= --ppid "$pid" || true)
[ -z "$children" ] || fail "helper processes left after the search: $children"
save_window "Longue"
close_window "Longue"
cp "$work/longue.pdf" "$output/gui_search_long.pdf"
turned=$(turned_pages "$work/longue.pdf")
[ "$turned" = "97:90" ] || fail "the page turned is not page 97: $turned"
echo "gui_search: long document, turned $turned"

# The helper mode: a request (pages 1, 2 and 4, no text kept) and the document on a socket as its
# standard input; one Hits answer per page, in order, the hit on page 2 alone.
python3 - "$program" "$work/recherche.pdf" <<'PY' || fail "the helper mode did not answer as asked"
import socket, struct, subprocess, sys
program, path = sys.argv[1], sys.argv[2]
REQUEST, DOCUMENT, HITS = 0x5a545251, 0x5a544443, 0x5a544849
def frame(kind, page, body):
    return struct.pack("=III", kind, page, len(body)) + body
mine, theirs = socket.socketpair()
helper = subprocess.Popen([program, "--text-pages"], stdin=theirs)
theirs.close()
needle = "Page 2".encode("utf-16-le")
pages = [0, 1, 3]
body = struct.pack("=II", 0, len(needle) // 2) + needle + struct.pack("=I", len(pages)) + struct.pack("=3I", *pages)
mine.sendall(frame(REQUEST, 0, body) + frame(DOCUMENT, 0, open(path, "rb").read()))
mine.shutdown(socket.SHUT_WR)
answer = b""
while chunk := mine.recv(65536):
    answer += chunk
assert helper.wait(timeout=30) == 0, "helper exit status"
found = []
while answer:
    kind, page, size = struct.unpack("=III", answer[:12])
    body, answer = answer[12:12 + size], answer[12 + size:]
    assert kind == HITS, hex(kind)
    count = struct.unpack("=I", body[:4])[0]
    texts = []
    at = 4
    for _ in range(count):
        length = struct.unpack("=I", body[at + 16:at + 20])[0]
        texts.append(body[at + 20:at + 20 + length].decode())
        at += 20 + length
    found.append((page, texts))
assert found == [(0, []), (1, ["Page 2"]), (3, [])], found
print("gui_search: helper mode answered", found)
PY
echo "gui_search: a long document's search through the helpers, and the helper mode itself"
