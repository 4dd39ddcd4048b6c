#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix inside the build tree (or the WINEPREFIX given).
# A 64-bit program goes to 64-bit Wine's own loader: the wine command takes the 32-bit one first.
#   wine-run.sh EXE [ARG...]
#   wine-run.sh --boot EXE     only makes the prefix that EXE would run in
#   wine-run.sh --desktop EXE  makes it, starts its desktop afresh and waits until it is ready
# A WINEDEBUG given is kept; without one Wine says nothing.
set -u
mode=
case $1 in --boot|--desktop) mode=$1; shift ;; esac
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
# A process's first use of windows starts the desktop process (explorer.exe /desktop) when there is
# none yet and waits ten seconds at most for it, a limit fixed inside Wine; then it makes the desktop
# window itself, which the desktop process, once started, can no longer take: every process of the
# session keeps Wine's null display driver and makes no window ("The explorer process failed to
# start."). In an emulated machine on a busy host the desktop process takes longer. So the desktop
# is started first, in a session of its own, and waited for until its message loop runs: it traces
# that line once its window and display driver are in place. winemenubuilder, which wineboot starts
# with every session, is such a first user of windows: it is left out of the runs here (it only
# writes menu entries for the user). RG_DESKTOP_WAIT bounds the wait, in seconds.
# A desktop that cannot be used is stopped, and waited for until it has ended: one left to end on
# its own may outlive this script, or end after it unreaped, and still count as running.
# RG_DESKTOP_STOP_WAIT bounds that wait, in seconds; a desktop still running then is killed.
desktop() {
  local log=$WINEPREFIX.desktop.log pid id why= limit=${RG_DESKTOP_WAIT:-300}
  local stop=${RG_DESKTOP_STOP_WAIT:-10} until
  # Told by this shell's jobs, not by the process number, which may be another's once reaped.
  alive() { jobs -rp | grep -qx "$pid"; }
  local deadline=$((SECONDS + limit))
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  # Explorer appends, so that the line written here once it is ready is not overwritten.
  local start=$SECONDS
  : >"$log"
  WINEDEBUG=fixme-all,+pid,trace+explorer "$wine" explorer.exe /desktop >>"$log" 2>&1 &
  pid=$!
  while :; do
    id=$(sed -n 's/^\([0-9a-f]*\):[0-9a-f]*:trace:explorer:manage_desktop desktop message loop starting.*/\1/p' "$log" |
      head -n 1)
    if [ -n "$id" ]; then
      # Without a display driver the loop starts too, after the desktop's own windows failed.
      if ! grep -q "^$id:[0-9a-f]*:err:winediag:nodrv_CreateWindow" "$log"; then
        echo "wine-run.sh: the desktop was ready after $((SECONDS - start)) s" >>"$log"
        return 0
      fi
      why="it has no display driver"
      break
    fi
    alive || { wait "$pid"; why="explorer ended with status $?"; break; }
    [ "$SECONDS" -lt "$deadline" ] || { why="it was not ready after $limit s"; break; }
    sleep 0.2
  done
  if alive; then
    kill "$pid" 2>/dev/null
    until=$((SECONDS + stop))
    while alive && [ "$SECONDS" -lt "$until" ]; do sleep 0.1; done
    if alive; then
      kill -KILL "$pid" 2>/dev/null
      why="$why (it was still running $stop s after it was told to stop, and was killed)"
    fi
    wait "$pid" 2>/dev/null
  fi
  {
    echo "wine-run.sh: the Wine desktop of $WINEPREFIX cannot make windows: $why."
    echo "The last lines of its output ($log):"
    grep -v ':trace:explorer:desktop_wnd_proc got msg' "$log" | tail -n 20 | sed 's/^/  /'
  } >&2
  return 1
}
(
  flock 9
  [ -f "$WINEPREFIX/.booted" ] || boot
) 9>"$WINEPREFIX.lock"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
case $mode in
  --boot) [ -f "$WINEPREFIX/.booted" ]; exit ;;
  --desktop) [ -f "$WINEPREFIX/.booted" ] && desktop; exit ;;
esac
exec "$wine" "$exe" "$@"
