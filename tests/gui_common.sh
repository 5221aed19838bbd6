# The beginning shared by the scripts that drive real windows under Xvfb. Sourced, after setting
# `gui_name`, with the script's own arguments:
#   gui_name=gui_example; source "$(dirname "$0")/gui_common.sh" "$@"
# It runs the script again inside xvfb-run (with -noreset: without it the server drops a keyboard
# layout set with setxkbmap once its last client disconnects), then gives it `work`, a folder
# removed at exit, `pid`, a process killed at exit when still set, `fail <message>`, and
# `caption`, the text that ends every window title, and `save_window` and `close_window`.

if [ -z "${ZOXA_IN_XVFB:-}" ]; then
  export ZOXA_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" "$0" "$@"
fi

# The product's window caption: a title is the document's name, " *" when modified, " — " and this.
caption="PDF-Zoxa Bureau"
work=$(mktemp -d)
pid=
gui_cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap gui_cleanup EXIT
fail() {
  echo "$gui_name: $*" >&2
  exit 1
}
# No session bus here: GTK keeps its own settings in memory instead of warning about dconf.
export GSETTINGS_BACKEND=memory

# Ctrl+S in the window of the document `$1` (the scripts' `tool` finds windows by title), then
# waits for the title to lose its " *".
save_window() {
  xdotool key --clearmodifiers ctrl+s
  for _ in $(seq 50); do
    [ "$("$tool" title "$1" 5)" = "$1 — $caption" ] && return 0
    sleep 0.1
  done
  fail "not saved: $("$tool" title "$1" 5)"
}

# Closes the window of the document `$1` and checks that the program then exits cleanly.
close_window() {
  "$tool" close "$1" 5
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program exited with $status"
}
