#!/usr/bin/env bash
# The GTK dialogs answered under Xvfb as a person would: a typed file name is chosen, closing the
# dialog cancels it, the confirmation's default answer keeps the existing file. Without a display
# no dialog can be shown, and the caller is told why.
#   gui_file_dialogs.sh <file_dialog_probe> <x11_window tool> <output folder>
set -euo pipefail
probe=$1
tool=$2
output=$3
mkdir -p "$output"

# Before Xvfb: without a display no dialog can be shown, and the caller is told why.
if [ -z "${ZOXA_IN_XVFB:-}" ]; then
  answer=$(env -u DISPLAY -u WAYLAND_DISPLAY "$probe" save)
  if [[ "$answer" != unavailable=* ]]; then
    echo "gui_file_dialogs: without a display the dialog answered '$answer'" >&2
    exit 1
  fi
fi

gui_name=gui_file_dialogs
source "$(dirname "$0")/gui_common.sh" "$@"

# Starts the probe in `mode`, waits for its window titled like `title` and focuses it.
start() {  # <mode> <title>
  timeout 20 "$probe" "$1" >"$work/answer" 2>"$work/errors" &
  pid=$!
  "$tool" wait "$2" 20 >/dev/null || fail "no dialog titled '$2'"
  xdotool windowfocus --sync "$(xdotool search --name "$2" | head -1)"
  sleep 0.3
}
finish() {
  wait "$pid" || fail "the probe failed: $(cat "$work/errors")"
  pid=
}

start save "Enregistrer le PDF sous"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "$work/choisi.pdf"
sleep 0.5
import -window root "$output/gui_file_dialogs.png" 2>/dev/null || true
xdotool key Return
finish
[ "$(cat "$work/answer")" = "chosen=$work/choisi.pdf" ] || fail "save dialog answered '$(cat "$work/answer")'"

touch "$work/existant.PDF"
start open "Ouvrir un PDF"
xdotool key --clearmodifiers ctrl+l
xdotool type --delay 10 "$work/existant.PDF"
sleep 0.5  # the location field completes typed names after a moment; Entrée waits for it
xdotool key Return
finish
[ "$(cat "$work/answer")" = "chosen=$work/existant.PDF" ] || fail "open dialog answered '$(cat "$work/answer")'"

start save "Enregistrer le PDF sous"
"$tool" close "Enregistrer le PDF sous" 5
finish
[ "$(cat "$work/answer")" = "cancelled" ] || fail "a closed save dialog answered '$(cat "$work/answer")'"

start confirm "Fichier existant"
xdotool key Return
finish
[ "$(cat "$work/answer")" = "declined" ] || fail "Entrée in the confirmation answered '$(cat "$work/answer")'"

echo "gui_file_dialogs: typed names chosen, closing cancels, the confirmation keeps the file by default"
