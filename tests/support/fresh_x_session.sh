# Sourced by the scripts that start the real program: runs the calling script again under
# a virtual X server, then gives it fresh settings and data folders in $work (removed on
# exit) and the X platform.
if [ -z "${TS_IN_XVFB:-}" ]; then
  export TS_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work"
export QT_QPA_PLATFORM=xcb
chmod 700 "$work"
