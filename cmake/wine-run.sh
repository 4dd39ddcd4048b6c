#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix inside the build tree (or the WINEPREFIX given).
# A 64-bit program goes to 64-bit Wine's own loader: the wine command takes the 32-bit one first.
#   wine-run.sh EXE [ARG...]
#   wine-run.sh --boot EXE     only makes the prefix that EXE would run in
# A WINEDEBUG given is kept; without one Wine says nothing.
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
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"

# The first program of a new prefix starts wineboot to make it and waits for it five minutes at
# most, a limit fixed inside Wine: then it says "boot event wait timed out" and goes on in a prefix
# not yet made, ending with status 53 (c0000135, a DLL not found), while wineboot goes on making
# it. In an emulated machine on a busy host the making can take longer. So there the making is
# waited for until every process of the prefix has ended, and wineboot started once more in the
# made prefix ends with 0.
boot() {
  local log=$WINEPREFIX.boot.log status why=
  settle() { timeout 900 wineserver -w || why="its processes were still running after 15 minutes"; }
  # Wine's errors are kept: they are all there is to tell why a prefix was not made.
  WINEARCH=$arch WINEDEBUG=fixme-all "$wine" wineboot -i >"$log" 2>&1
  status=$?
  settle
  if [ -z "$why" ] && [ "$status" != 0 ] && grep -q 'boot event wait timed out' "$log"; then
    echo "wine-run.sh: Wine stopped waiting for $WINEPREFIX to be made (status $status); waited here for its making to end" >&2
    echo "wine-run.sh: wineboot once more, in the made prefix" >>"$log"
    WINEDEBUG=fixme-all "$wine" wineboot -i >>"$log" 2>&1
    status=$?
    settle
  fi
  if [ -z "$why" ] && [ "$status" = 0 ]; then
    touch "$WINEPREFIX/.booted"
    return
  fi
  {
    echo "wine-run.sh: the Wine prefix $WINEPREFIX could not be made: ${why:-wineboot ended with status $status}."
    echo "The last lines of its output ($log):"
    tail -n 20 "$log" | sed 's/^/  /'
  } >&2
  return 1
}
(
  flock 9
  [ -f "$WINEPREFIX/.booted" ] || boot
) 9>"$WINEPREFIX.lock"
if [ -n "$boot" ]; then
  [ -f "$WINEPREFIX/.booted" ]
  exit
fi
exec "$wine" "$exe" "$@"
