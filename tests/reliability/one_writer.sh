#!/usr/bin/env bash
# One writer per data directory, with two real starts of the program on a virtual X server and
# real mounts in a mount namespace of the test's own:
#   - the data directory on a full tmpfs, then on a read-only bind mount: the second start
#     shows the running window and ends with 0;
#   - no runtime directory set: the replacement under the temporary directory guards the same;
#   - the runtime directory on a full tmpfs, so no lock can be had: the start says why and
#     ends with 1, and opens no window of its own.
# Needs root to mount (CI runs as root); elsewhere it skips with 77.
set -euo pipefail
program="$1"
if [ -z "${TS_IN_NAMESPACE:-}" ]; then
  if [ "$(id -u)" -ne 0 ] || ! unshare --mount --propagation private true 2>/dev/null; then
    echo "SKIP: mounting a full tmpfs and a read-only bind mount needs root"
    exit 77
  fi
  export TS_IN_NAMESPACE=1
  exec unshare --mount --propagation private "$0" "$@"
fi
source "$(dirname "$0")/../support/fresh_x_session.sh"

pids=()
finish() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  for m in full-data ro-data full-runtime; do umount -l "$work/$m" 2>/dev/null || true; done
}
trap 'finish; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
name="$(basename "$program")"
data_of() { echo "$1/Quillmere Technologies/$name"; }

# The main windows (not message boxes, which carry the same title) of a process, or of all.
main_windows() {
  local ids w
  ids="$(xdotool search --onlyvisible --name '^Termscout$' 2>/dev/null || true)"
  for w in $ids; do
    xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_NORMAL$' || continue
    [ -z "${1:-}" ] || [ "$(xprop -id "$w" _NET_WM_PID | awk '{print $NF}')" = "$1" ] || continue
    echo "$w"
  done
}
wait_for() { for _ in $(seq 1 200); do "$@" && return 0; sleep 0.1; done; return 1; }
has_main_window() { [ -n "$(main_windows "$1")" ]; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# Starts the first program and waits for its window.
start_first() {
  "$program" 2>"$work/first.err" & first=$!
  pids+=("$first")
  wait_for has_main_window "$first" || fail "$1: no window from the first start"
}
# A second start ends with 0, having shown the first one's window, and opens none itself.
second_start_shows_the_first() {
  "$program" 2>"$work/second.err" & local second=$!
  pids+=("$second")
  wait_for ended "$second" || fail "$1: the second start is still running"
  local status=0; wait "$second" || status=$?
  [ "$status" -eq 0 ] || fail "$1: the second start ended with $status: $(cat "$work/second.err")"
  [ "$(main_windows | wc -l)" -eq 1 ] || fail "$1: more than one main window"
  kill -0 "$first" 2>/dev/null || fail "$1: the first start ended"
  kill -9 "$first"; wait "$first" 2>/dev/null || true
}

# 1. The data directory on a full tmpfs.
export XDG_DATA_HOME="$work/full-data"
mkdir -p "$XDG_DATA_HOME"
mount -t tmpfs -o size=1m tmpfs "$XDG_DATA_HOME"
mkdir -p "$(data_of "$XDG_DATA_HOME")"
dd if=/dev/zero of="$XDG_DATA_HOME/filler" bs=4k 2>/dev/null || true
[ "$(df --output=avail "$XDG_DATA_HOME" | tail -n 1)" -eq 0 ] || fail "the tmpfs is not full"
start_first "full data disk"
second_start_shows_the_first "full data disk"

# 2. The data directory on a read-only bind mount.
export XDG_DATA_HOME="$work/ro-data"
mkdir -p "$(data_of "$work/ro-source")" "$XDG_DATA_HOME"
mount --bind "$work/ro-source" "$XDG_DATA_HOME"
mount -o remount,ro,bind "$XDG_DATA_HOME"
touch "$(data_of "$XDG_DATA_HOME")/probe" 2>/dev/null && fail "the bind mount is writable"
start_first "read-only data disk"
second_start_shows_the_first "read-only data disk"

# 3. No runtime directory: the replacement, private to the user, under the temporary directory.
export XDG_DATA_HOME="$work/data"
mkdir -p "$work/tmp"
(
  unset XDG_RUNTIME_DIR
  export TMPDIR="$work/tmp"
  start_first "no runtime directory"
  [ "$(stat -c %a "$TMPDIR/runtime-$(id -u)")" = 700 ] || fail "the replacement is not private"
  ls "$TMPDIR/runtime-$(id -u)"/termscout-*.lock >/dev/null || fail "no lock in the replacement"
  second_start_shows_the_first "no runtime directory"
)

# 4. A full runtime directory: no lock, so no second writer either.
export XDG_RUNTIME_DIR="$work/full-runtime"
mkdir -p "$XDG_RUNTIME_DIR"
mount -t tmpfs -o size=64k,mode=700 tmpfs "$XDG_RUNTIME_DIR"
dd if=/dev/zero of="$XDG_RUNTIME_DIR/filler" bs=4k 2>/dev/null || true
"$program" 2>"$work/nolock.err" & nolock=$!
pids+=("$nolock")
box="$(timeout 20 xdotool search --sync --onlyvisible --pid "$nolock" | head -n 1)" ||
  fail "no message from the start without a lock"
grep -q "No space left on device" "$work/nolock.err" ||
  fail "the reason is not given: $(cat "$work/nolock.err")"
has_main_window "$nolock" && fail "the start without a lock opened its window"
xdotool windowfocus --sync "$box" && xdotool key --clearmodifiers Return
wait_for ended "$nolock" || fail "the start without a lock did not end"
status=0; wait "$nolock" || status=$?
[ "$status" -eq 1 ] || fail "the start without a lock ended with $status"
echo ok
