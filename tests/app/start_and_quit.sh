#!/usr/bin/env bash
# Starts the real program on a virtual X server with fresh settings: its window is a normal
# top-level window (not a dialog) that carries the program icon at the sizes window managers
# take (16, 32, 64 and 128); Alt+Q ends it with 0 and it wrote "First Time" = 0; the next
# start opens where the user moved and sized the window.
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

# What a window manager and a task bar read: the window type, no owner window, no request to
# be left off the task bar, and minimize and maximize among the functions and decorations
# (Motif hints: flags, functions, decorations).
props="$(xprop -id "$window")"
fail() { kill "$pid" 2>/dev/null; echo "$1"; echo "$props" | grep -v '^[[:space:]]'; exit 1; }
grep -q '^_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL$' <<<"$props" ||
  fail "the window type is not normal"
! grep -q 'TRANSIENT_FOR(WINDOW)' <<<"$props" || fail "the window is transient for another"
! grep -q 'SKIP_TASKBAR' <<<"$props" || fail "the window asks to be left off task bars"
if motif="$(grep -o '^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = .*' <<<"$props")"; then
  IFS=', ' read -r -a hint <<<"${motif#*= }"
  if (( hint[0] & 1 )) && ! (( hint[1] & 1 )); then
    (( (hint[1] & 0x18) == 0x18 )) || fail "no minimize or maximize function"
  fi
  if (( hint[0] & 2 )) && ! (( hint[2] & 1 )); then
    (( (hint[2] & 0x60) == 0x60 )) || fail "no minimize or maximize button"
  fi
fi

# The user moves and sizes the window; the next start opens it so.
xdotool windowmove --sync "$window" 50 40
xdotool windowsize --sync "$window" 880 610
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
  /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'; }
given="$(geometry "$window")"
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

"$program" &
pid=$!
window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Termscout$' | head -n 1)" || {
  kill "$pid" 2>/dev/null; echo "no Termscout window appeared the second time"; exit 1; }
reopened="$(geometry "$window")"
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+q
wait "$pid" || true
[ "$reopened" = "$given" ] || { echo "left at $given, opened at $reopened"; exit 1; }
echo "ok"
