#!/usr/bin/env bash
# The Debian package as a user gets it: installed with apt from the file, the installed program
# started on a virtual X server with fresh settings and ended with Alt+Q, its files valid, and
# all of them gone on purge. apt is given no package sources, so it downloads nothing: every
# dependency must already be installed (scripts/setup installs them).
#   deb_package.sh PATH/termscout_VERSION_ARCH.deb     (as root; .ci/run runs it after make deb)
set -euo pipefail
deb="$(realpath "$1")"
fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "installing a package needs root (sudo $0 $1)"

if [ -z "${TS_IN_XVFB:-}" ]; then
  dpkg-query -W -f='${Status}' termscout 2>/dev/null | grep -q '^install ok installed$' &&
    fail "a termscout package is installed already; remove it first (apt-get remove termscout)"
fi
source "$(dirname "$0")/../support/fresh_x_session.sh"
export HOME="$work/home"
mkdir -p "$HOME"
trap 'apt-get purge -y -qq termscout >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --no-install-recommends \
  -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=/dev/null "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get install"; }

app_id=example.quillmere.Termscout
[ "$(command -v termscout)" = /usr/bin/termscout ] || fail "termscout is not /usr/bin/termscout"
version="$(termscout --version)"
[ "$version" = "Termscout $(dpkg-query -W -f='${Version}' termscout)" ] ||
  fail "the program says '$version', the package another version"
man -w termscout | grep -qx /usr/share/man/man1/termscout.1.gz || fail "no manual page"
desktop-file-validate "/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
grep -qxF "Exec=/usr/bin/termscout" "/usr/share/applications/$app_id.desktop" || fail "Exec"
appstreamcli validate --pedantic --no-net "/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "appstreamcli validate"
! dpkg -L termscout | grep -q installed-files.txt || fail "the package carries an install's list"

# Started as the launcher starts it; it opens its window, every tab shows, Alt+Q ends it.
termscout &
pid=$!
window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Termscout$' | head -n 1)" ||
  { kill "$pid" 2>/dev/null; fail "no Termscout window appeared"; }
xdotool windowfocus --sync "$window"
for _ in $(seq 1 12); do xdotool key --clearmodifiers ctrl+Tab; sleep 0.2; done
xdotool key --clearmodifiers alt+q
status=0
timeout 20 tail --pid="$pid" -f /dev/null || { kill "$pid"; fail "Alt+Q did not end the program"; }
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
[ -f "$XDG_CONFIG_HOME/Quillmere Technologies/termscout.ini" ] || fail "no settings written"

files="$(dpkg -L termscout | while read -r f; do [ -f "$f" ] && echo "$f"; done)"
apt-get purge -y -qq termscout >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get purge"; }
for f in $files; do [ ! -e "$f" ] || fail "$f is left after purge"; done
echo ok
