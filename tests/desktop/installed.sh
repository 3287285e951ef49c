#!/usr/bin/env bash
# Installs the build into a temporary prefix (with a space in its path) and checks it:
#   installed.sh files    BUILD_DIR APP_ID  - every file in place, launcher and metainfo valid
#   installed.sh readonly BUILD_DIR APP_ID  - run from a read-only prefix, data goes to
#                                             $XDG_DATA_HOME and nothing the user had is lost
#   installed.sh strip    BUILD_DIR APP_ID  - `make install`'s stripped install, and `make
#                                             uninstall` with no build folder removes every
#                                             file it wrote and nothing else
set -euo pipefail
mode="$1"
fail() { echo "FAIL: $*"; exit 1; }

# Helper modes, run by this script itself.
case "$mode" in
  inner)  # in a private mount namespace: $2 is the prefix, the rest the command
    mount --bind "$2" "$2" && mount -o remount,bind,ro "$2"
    shift 2; exec "$@" ;;
  visit)  # start the program, go through every tab, quit with Alt+Q
    "$2" & pid=$!
    window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Termscout$' | head -n 1)" ||
      { kill "$pid"; fail "no Termscout window appeared"; }
    xdotool windowfocus --sync "$window"
    for _ in $(seq 1 12); do xdotool key --clearmodifiers ctrl+Tab; sleep 0.2; done
    xdotool key --clearmodifiers alt+q
    status=0; wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
    exit 0 ;;
esac

build="$2" app_id="$3"
if [ "$mode" = readonly ] && [ -z "${TS_IN_XVFB:-}" ]; then
  export TS_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work="$(mktemp -d)"
cleanup() {
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
prefix="$work/pre fix"

strip_flag=()
[ "$mode" = strip ] && strip_flag=(--strip)
cmake --install "$build" --prefix "$prefix" "${strip_flag[@]}" >"$work/install.log" ||
  { cat "$work/install.log"; fail "install"; }

# Width and height of a PNG from its IHDR chunk.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

check_files() {
  local launcher="$prefix/share/applications/$app_id.desktop"
  local metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
  [ -x "$prefix/bin/termscout" ] || fail "no executable in bin/"
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"
  for size in 16 32 48 64 128 256; do
    local png="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    [ "$(png_size "$png")" = "${size}x${size}" ] || fail "$png is $(png_size "$png")"
  done
  [ -f "$launcher" ] || fail "no launcher"
  [ -f "$metainfo" ] || fail "no metainfo"
  local manual="$prefix/share/man/man1/termscout.1"
  [ -f "$manual" ] || fail "no manual page"

  desktop-file-validate "$launcher" || fail "desktop-file-validate"
  appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli validate"
  grep -qE "<release version=\"$("$prefix/bin/termscout" --version | cut -d' ' -f2)\" date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\"/>" \
    "$metainfo" || { grep -A2 '<releases>' "$metainfo"; fail "the release is not the program's version"; }
  local warnings
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || { echo "$warnings"; fail "the manual page has mistakes"; }
  # Every file the install wrote, and only those, is in its list below the prefix.
  local listed="$prefix/share/termscout/installed-files.txt"
  [ -f "$listed" ] || fail "no list of installed files"
  diff <(sort "$listed") <(cd "$prefix" && find . -type f -printf '%P\n' | sort) ||
    fail "the list of installed files is not what was installed"

  # The launcher starts the installed program even when the prefix is not on PATH.
  grep -qxF "Exec=\"$prefix/bin/termscout\"" "$launcher" || { grep '^Exec' "$launcher"; fail "Exec"; }
  grep -qxF "TryExec=$prefix/bin/termscout" "$launcher" || fail "TryExec"
  grep -qxF "Icon=$app_id" "$launcher" || fail "Icon"
  grep -qxF "StartupWMClass=termscout" "$launcher" || fail "StartupWMClass"
  grep -qF "<id>$app_id</id>" "$metainfo" || fail "metainfo id"
  grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" || fail "launchable"
}

# Makes the prefix read-only for the program: root ignores permission bits, so it gets a
# read-only bind mount in a private mount namespace instead.
run_read_only() {
  if [ "$(id -u)" -ne 0 ]; then
    chmod -R a-w "$prefix"
    "$@"
  elif unshare -m --propagation private true 2>/dev/null; then
    unshare -m --propagation private "$0" inner "$prefix" "$@"
  else
    echo "SKIP: cannot make the prefix read-only here"; exit 77
  fi
}

check_read_only() {
  export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
  export QT_QPA_PLATFORM=xcb
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  local data="$XDG_DATA_HOME/Quillmere Technologies/termscout"
  # A pad the user already has must come back unchanged.
  mkdir -p "$data"
  printf 'alpha beta\r\ngamma\r\n' >"$data/mywords.txt"

  run_read_only "$0" visit "$prefix/bin/termscout"

  find "$prefix" -newer "$work/install.log" -type f | grep . && fail "files written into the prefix"
  [ "$(cat "$data/mywords.txt")" = "$(printf 'alpha beta\r\ngamma\r')" ] || {
    od -c "$data/mywords.txt"; fail "the pad lost entries"; }
  ls "$data"/*.qmk >/dev/null 2>&1 || { ls -la "$data"; fail "no keyword cache in $data"; }
}

check_strip_and_uninstall() {
  check_files
  readelf -S "$prefix/bin/termscout" | grep -Eq '\.symtab|\.debug_' && fail "the program is not stripped"
  # After `make clean`: only the Makefile and the cmake/ scripts, no build folder.
  local source_dir="$work/source"
  mkdir -p "$source_dir/cmake"
  cp "$(dirname "$0")/../../Makefile" "$source_dir/"
  cp "$(dirname "$0")/../../cmake/"*.cmake "$source_dir/cmake/"
  # What another program put there stays, and so does a file a damaged list names outside.
  mkdir -p "$prefix/share/applications"
  echo other >"$prefix/share/applications/other.desktop"
  echo mine >"$work/outside"
  echo "../outside" >>"$prefix/share/termscout/installed-files.txt"
  make -s -C "$source_dir" uninstall PREFIX="$prefix" >"$work/uninstall.log" 2>&1 ||
    { cat "$work/uninstall.log"; fail "uninstall"; }
  [ "$(cd "$prefix" && find . -type f)" = "./share/applications/other.desktop" ] ||
    { find "$prefix" -type f; fail "files left after uninstall, or another program's removed"; }
  [ -f "$work/outside" ] || fail "a file outside the prefix was removed"
  [ ! -e "$prefix/share/termscout" ] || fail "the folder of the list is left"
  # Twice is an error that says why, not a silent success.
  if make -s -C "$source_dir" uninstall PREFIX="$prefix" >"$work/again.log" 2>&1; then
    fail "a second uninstall succeeded"
  fi
  grep -q "Nothing to uninstall" "$work/again.log" || { cat "$work/again.log"; fail "no reason given"; }
}

case "$mode" in
  files) check_files ;;
  readonly) check_read_only ;;
  strip) check_strip_and_uninstall ;;
  *) fail "unknown mode $mode" ;;
esac
echo ok
