#!/usr/bin/env bash
# An image offered on the clipboard by a window that sleeps waiting for input reaches another
# program that pastes it, every time it pastes.
#   gui_clipboard.sh <clipboard_probe> <x11_window tool> <output folder>
set -euo pipefail
probe=$1
tool=$2
output=$3
mkdir -p "$output"

gui_name=gui_clipboard
source "$(dirname "$0")/gui_common.sh" "$@"

"$probe" offer >"$work/offer" 2>"$work/offer.err" &
pid=$!
"$tool" wait "Sonde presse-papiers" 20 >/dev/null || fail "no window: $(cat "$work/offer.err")"
for _ in $(seq 50); do [ -s "$work/offer" ] && break; sleep 0.1; done
[ "$(cat "$work/offer")" = "offered" ] || fail "offer said '$(cat "$work/offer")'"
sleep 1  # the window has gone to sleep waiting for input

# Pixel (2, 1) is the sixth: red 200, green 100, blue 200.
answer=$(timeout 10 "$probe" read) || fail "reading the clipboard failed or hung"
[ "$answer" = "3x2 200,100,200,255" ] || fail "the clipboard gave '$answer'"
answer=$(timeout 10 "$probe" read) || fail "the second paste failed"
[ "$answer" = "3x2 200,100,200,255" ] || fail "the second paste gave '$answer'"

"$tool" close "Sonde presse-papiers" 5
wait "$pid" || fail "the offering window failed"
pid=
echo "gui_clipboard: an idle window's image pasted twice by another program"
