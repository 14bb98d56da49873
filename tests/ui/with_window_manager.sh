#!/usr/bin/env bash
# Runs a test on a private X display with a window manager, where minimised and normal windows
# are what the window manager says they are, not what the program asked for.
set -euo pipefail
xvfb_fd=$(mktemp -u)
mkfifo "$xvfb_fd"
Xvfb -displayfd 4 -screen 0 1280x800x24 -nolisten tcp 4>"$xvfb_fd" &
xvfb=$!
display=$(head -1 "$xvfb_fd")
rm -f "$xvfb_fd"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
wm_log=$(mktemp)
openbox --sm-disable 2>"$wm_log" &
wm=$!
trap 'kill $wm $xvfb 2>/dev/null; wait 2>/dev/null; rm -f "$wm_log"' EXIT
# The window manager owns the screen once it has set its supporting-window property.
managed=""
for _ in $(seq 400); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { managed=yes; break; }
  kill -0 $wm 2>/dev/null || break
  sleep 0.05
done
[ -n "$managed" ] || { echo "the window manager did not start on $DISPLAY" >&2; cat "$wm_log" >&2; exit 1; }
# A session bus of its own, as a desktop has: without one, libdbus goes looking for a bus
# through the X display and leaks what it allocated when it finds none.
dbus-run-session -- "$@"
