#!/usr/bin/env bash
# Two starts of the real program on a virtual X server, sharing one user's directories:
#   - a second start shows the running window (hidden in a notification area beforehand)
#     and ends with 0, writing nothing;
#   - after the first one is killed (as a crash leaves it), the next start takes its lock;
#   - when the running program cannot be reached, a start says so and ends with 1.
set -euo pipefail
program="$1"
if [ -z "${TS_IN_XVFB:-}" ]; then
  export TS_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
name="$(basename "$program")"
data="$XDG_DATA_HOME/Quillmere Technologies/$name"
ini="$XDG_CONFIG_HOME/Quillmere Technologies/$name.ini"

shown() { [ "$(xdotool search --onlyvisible --name '^Termscout$' 2>/dev/null | wc -l)" -eq "$1" ]; }
# Waits until the command succeeds, for up to 20 s.
wait_for() { for _ in $(seq 1 200); do "$@" && return 0; sleep 0.1; done; return 1; }
# Runs a start to its end (at most 20 s); its exit status is in $status.
run_to_end() {
  "$program" & local p=$!
  pids+=("$p")
  for _ in $(seq 1 200); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$p" 2>/dev/null && fail "$1: the second start did not end"
  status=0; wait "$p" || status=$?
}
start_first() {
  "$program" & first=$!
  pids+=("$first")
  window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Termscout$' | head -n 1)" ||
    fail "no Termscout window appeared"
  wait_for grep -sqx "$first" "$data/termscout.lock" || fail "the lock does not name the first start"
}

# 1. The running window, hidden in the notification area, is shown; the second start writes
# nothing.
trayer --edge top --align right >/dev/null 2>&1 & pids+=($!)
timeout 20 xdotool search --sync --classname trayer >/dev/null || fail "no notification area"
sleep 0.5
start_first
wait_for test -f "$ini" || fail "no settings file"
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+t
wait_for shown 0 || fail "the window did not go to the notification area"
before="$(ls -l --time-style=full-iso "$ini" "$data"; md5sum "$ini")"
run_to_end "running"
[ "$status" -eq 0 ] || fail "the second start ended with $status"
wait_for shown 1 || fail "the running window was not shown"
[ "$(ls -l --time-style=full-iso "$ini" "$data"; md5sum "$ini")" = "$before" ] ||
  fail "the second start wrote into the first one's files"

# 2. A lock left by a program that is gone is taken over.
kill -9 "$first"; wait "$first" 2>/dev/null || true
[ -f "$data/termscout.lock" ] || fail "the killed program left no lock (nothing tested)"
start_first

# 3. A running program that does not answer: the start says so and ends with 1.
# The socket only: the lock stays held.
rm -f "$XDG_RUNTIME_DIR"/termscout-????????????????
"$program" & third=$!
pids+=("$third")
box="$(timeout 20 xdotool search --sync --onlyvisible --pid "$third" | head -n 1)" ||
  fail "no message from the third start"
xdotool windowfocus --sync "$box" && xdotool key --clearmodifiers Return
for _ in $(seq 1 200); do kill -0 "$third" 2>/dev/null || break; sleep 0.1; done
status=0; wait "$third" || status=$?
[ "$status" -eq 1 ] || fail "the unanswered start ended with $status"
kill -0 "$first" 2>/dev/null || fail "the running program ended"
echo ok
