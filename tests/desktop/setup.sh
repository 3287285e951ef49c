#!/usr/bin/env bash
# scripts/setup against a fake package database: nothing is asked of the package manager
# when every package is there, only the missing ones otherwise, and the program's build
# asks for no test tools.
set -euo pipefail
setup="$1"
fail() { echo "FAIL: $*"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# dpkg-query reports every package installed except those named in $work/missing.
cat >"$work/bin/dpkg-query" <<SCRIPT
#!/bin/sh
for p; do :; done
grep -qx "\$p" "$work/missing" 2>/dev/null && exit 1
printf 'install ok installed'
SCRIPT
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\n[ "%s" = sudo ] && exec "$@"\nexit 0\n' \
    "$tool" "$work" "$tool" >"$work/bin/$tool"
done
chmod +x "$work/bin"/*
run() { : >"$work/calls"; PATH="$work/bin:/usr/bin:/bin" "$setup" "$@" >/dev/null; }

: >"$work/missing"
for part in "" test bench fuzz deb; do
  run $part
  [ ! -s "$work/calls" ] || { cat "$work/calls"; fail "setup $part called the package manager"; }
done

printf 'trayer\nlibgtest-dev\n' >"$work/missing"
run
[ ! -s "$work/calls" ] || { cat "$work/calls"; fail "the program's setup asked for test tools"; }
run test
grep -q "apt-get install -y -qq --no-install-recommends libgtest-dev trayer$" "$work/calls" ||
  { cat "$work/calls"; fail "setup test did not install just the missing packages"; }
echo ok
