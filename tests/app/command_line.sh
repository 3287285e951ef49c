#!/usr/bin/env bash
# The real program's command line in a child process with no display and fresh, empty home,
# settings, data and runtime folders: each case's exit status and output, and afterwards not
# one file written anywhere (no settings, no data folder, no lock file).
#   command_line.sh PROGRAM VERSION
set -euo pipefail
program="$1" version="$2"
fail() { echo "FAIL: $*"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/home" "$work/config" "$work/data" "$work/runtime" "$work/cwd"
chmod 700 "$work/runtime"

# Arguments | status | the stream that has text (the other stays empty) | a line it holds
cases=(
  "--help|0|out|  -v, --version     Show the version and exit."
  "-h|0|out|Usage: $program [options]"
  "--version|0|out|Termscout $version"
  "-v|0|out|Termscout $version"
  "-style fusion --version|0|out|Termscout $version"
  "-platform xcb -reverse -h|0|out|  -h, --help        Show this help and exit."
  "--help|0|out|  --check-services  Ask each suggestion service once, print a line per service"
  "--check-services --bogus|2|err|termscout: Unknown option 'bogus'."
  "--bogus|2|err|termscout: Unknown option 'bogus'."
  "--bogus|2|err|Usage: $program [options]"
  "--help --nonsense|2|err|termscout: Unknown option 'nonsense'."
  "stray|2|err|termscout: Unexpected argument 'stray'."
  "-platform|2|err|termscout: Missing value after '-platform'."
)
for row in "${cases[@]}"; do
  IFS='|' read -r args want stream line <<<"$row"
  status=0
  # shellcheck disable=SC2086 # the arguments are words
  (cd "$work/cwd" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" \
    XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" \
    timeout 20 "$program" $args) >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = "$want" ] || { cat "$work/out" "$work/err"; fail "$args: status $status, not $want"; }
  other=err; [ "$stream" = err ] && other=out
  grep -qxF -- "$line" "$work/$stream" || { cat "$work/$stream"; fail "$args: no line '$line'"; }
  [ ! -s "$work/$other" ] || { cat "$work/$other"; fail "$args: text on std$other"; }
done

written="$(find "$work/home" "$work/config" "$work/data" "$work/runtime" "$work/cwd" -mindepth 1)"
[ -z "$written" ] || fail "files written: $written"
echo ok
