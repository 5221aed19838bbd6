# The beginning shared by the scripts that drive real windows under Xvfb. Sourced, after setting
# `gui_name`, with the script's own arguments:
#   gui_name=gui_example; source "$(dirname "$0")/gui_common.sh" "$@"
# It runs the script again inside xvfb-run (with -noreset: without it the server drops a keyboard
# layout set with setxkbmap once its last client disconnects), then gives it `work`, a folder removed at exit, `pid`,
# a process killed at exit when still set, and `fail <message>`.

if [ -z "${ZOXA_IN_XVFB:-}" ]; then
  export ZOXA_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" "$0" "$@"
fi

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
