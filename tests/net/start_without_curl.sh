#!/usr/bin/env bash
# Starts the real program on a virtual X server with fresh settings and a libcurl whose
# global set-up fails (FailCurlInit.cpp, preloaded): its one window must be the box
# "Windows sockets initialization failed.", titled "Termscout", and once Enter closes it the
# program must end with a failure status and no settings written.
set -euo pipefail
program="$1"
shim="$2"
source "$(dirname "$0")/../support/fresh_x_session.sh"
# Sanitizer builds: the preloaded library comes before the sanitizer's runtime.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

LD_PRELOAD="$shim" "$program" 2>"$work/stderr" &
pid=$!
window="$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)" || {
  kill "$pid" 2>/dev/null; echo "no window appeared"; cat "$work/stderr"; exit 1; }
shown="$(grep '^message box: ' "$work/stderr" || true)"
[ "$shown" = "message box: Windows sockets initialization failed." ] || {
  kill "$pid" 2>/dev/null; echo "the window shown is not the sockets message:"; cat "$work/stderr"
  exit 1; }
title="$(xdotool getwindowname "$window")"
[ "$title" = "Termscout" ] || {
  kill "$pid" 2>/dev/null; echo "the message box is titled \"$title\", not Termscout"; exit 1; }
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers Return

for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"; echo "closing the message did not end the program"; exit 1
fi
status=0
wait "$pid" || status=$?
[ "$status" -ne 0 ] || { echo "exit status 0 after a failed start"; exit 1; }
if [ -e "$XDG_CONFIG_HOME" ]; then
  echo "settings were written:"; find "$XDG_CONFIG_HOME" -type f -exec cat {} +; exit 1
fi
echo "ok"
