#!/usr/bin/env bash
# Starts the real program on a virtual X server with fresh settings, checks that its window
# carries the program icon at the sizes window managers take (16, 32, 64 and 128), presses
# Alt+Q on it and checks that it ended with 0 and wrote "First Time" = 0.
set -euo pipefail
program="$1"
source "$(dirname "$0")/../support/fresh_x_session.sh"

"$program" &
pid=$!
window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Termscout$' | head -n 1)" || {
  kill "$pid" 2>/dev/null; echo "no Termscout window appeared"; exit 1; }
icons="$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' || true)"
for side in 16 32 64 128; do
  grep -qx "Icon ($side x $side)" <<<"$icons" || {
    kill "$pid" 2>/dev/null; echo "no ${side}x$side window icon; has:"; echo "$icons"; exit 1; }
done
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+q

status=0
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"; echo "Alt+Q did not end the program"; exit 1
fi
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }

ini="$XDG_CONFIG_HOME/Quillmere Technologies/$(basename "$program").ini"
[ -f "$ini" ] || { echo "no settings file $ini"; exit 1; }
grep -Eq '^First%20Time=0$|^First Time=0$' "$ini" || { echo "First Time is not 0:"; cat "$ini"; exit 1; }
echo "ok"
