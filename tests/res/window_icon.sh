#!/usr/bin/env bash
# Starts the real program on a virtual X server and checks that its window carries the program
# icon at the sizes window managers take: 16, 32, 64 and 128.
set -euo pipefail
program="$1"
if [ -z "${TS_IN_XVFB:-}" ]; then
  export TS_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work"
export QT_QPA_PLATFORM=xcb
chmod 700 "$work"

"$program" &
pid=$!
window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Termscout$' | head -n 1)" || {
  echo "no Termscout window appeared"; exit 1; }
sizes="$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' || true)"
for side in 16 32 64 128; do
  grep -qx "Icon ($side x $side)" <<<"$sizes" || { echo "no ${side}x$side window icon; has:"; echo "$sizes"; exit 1; }
done
echo "ok"
