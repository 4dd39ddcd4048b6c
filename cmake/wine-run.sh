#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix inside the build tree (or the WINEPREFIX given).
# A 64-bit program goes to 64-bit Wine's own loader: the wine command takes the 32-bit one first.
#   wine-run.sh EXE [ARG...]
#   wine-run.sh --boot EXE     only makes the prefix that EXE would run in
set -u
boot=
[ "$1" = --boot ] && { boot=1; shift; }
exe=$1; shift
build=$(cd "$(dirname "$exe")" && pwd)
while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
# The machine field of the PE header: 8664 for x86-64, 14c for i386.
pe=$(od -An -t u4 -j 60 -N 4 "$exe" | tr -d ' ')
machine=$(od -An -t x2 -j $((pe + 4)) -N 2 "$exe" | tr -d ' ')
# A 32-bit program gets a 32-bit prefix: half the files of a 64-bit one, made in half the time.
if [ "$machine" = 8664 ]; then
  wine=$(command -v wine64 || echo /usr/lib/wine/wine64) arch=win64
else
  wine=wine arch=win32
fi
export WINEPREFIX="${WINEPREFIX:-$build/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
(
  flock 9
  if [ ! -f "$WINEPREFIX/.booted" ]; then
    WINEARCH=$arch "$wine" wineboot -i >/dev/null 2>&1 && wineserver -w && touch "$WINEPREFIX/.booted"
  fi
) 9>"$WINEPREFIX.lock"
if [ -n "$boot" ]; then
  [ -f "$WINEPREFIX/.booted" ]
  exit
fi
exec "$wine" "$exe" "$@"
