#!/usr/bin/env bash
# How cmake/wine-run.sh --desktop starts a prefix's desktop and waits until it is ready, against a
# stand-in Wine on PATH:
#   wine-desktop-test.sh WINE_RUN
# Each case names how the stand-in's desktop behaves, and what the start must then show.
set -u
. "$(dirname "$0")/stand-ins.sh"
wine_run=$1
work=$(mktemp -d)
# The desktops left running; the numbers of ended ones may be another process's by then.
left=()
trap 'kill -KILL "${left[@]}" 2>/dev/null; rm -rf "$work"' EXIT

pe32 "$work/prog.exe"

mkdir "$work/bin"
# The stand-in wine: its explorer traces as Wine's does with +pid,trace+explorer; STAND_IN says
# when its message loop starts, or that it never does.
cat >"$work/bin/wine" <<'STAND_IN'
#!/usr/bin/env bash
echo "$*|$WINEDLLOVERRIDES|$WINEDEBUG" >>"$WINEPREFIX/calls"
[ "$1" = wineboot ] && exit 0
[ "$1 $2" = "explorer.exe /desktop" ] || exit 99
echo $$ >"$WINEPREFIX/desktop.pid"
echo "0028:002c:err:wineboot:process_run_key Error running cmd L\"winemenubuilder.exe -a -r\" (126)."
echo "0040:0044:trace:explorer:manage_desktop display guid {00000000-0000-0000-0000-000000000001}"
# Its desktop window gets messages once the loop runs: their line comes after the line that
# wine-run.sh writes once the desktop is ready (a bounded wait, ended by the desktop's own end).
loop() {
  echo "0040:0044:trace:explorer:manage_desktop desktop message loop starting on hwnd 00010020"
  (
    for _ in $(seq 300); do
      grep -q '^wine-run.sh: the desktop was ready' "$WINEPREFIX.desktop.log" && break
      kill -0 $$ 2>/dev/null || exit 0
      sleep 0.1
    done
    echo "0040:0044:trace:explorer:desktop_wnd_proc got msg 0210 wp 1 lp 10038"
  ) &
}
# "stubborn": a desktop that does not end when told to.
[ "$STAND_IN" = stubborn ] && trap '' TERM
case $STAND_IN in
  ready) loop ;;
  late) sleep 2; loop ;;
  taken) exit 0 ;;
  no-driver|stubborn)
    echo "0040:0044:err:winediag:nodrv_CreateWindow Application tried to create a window, but no driver could be loaded."
    echo "0040:0044:err:winediag:nodrv_CreateWindow L\"Make sure that your X server is running and that \$DISPLAY is set correctly.\""
    loop ;;
  other-no-driver)
    echo "0100:0104:err:winediag:nodrv_CreateWindow Application tried to create a window, but no driver could be loaded."
    loop ;;
  never) ;;
esac
exec sleep 600
STAND_IN
cat >"$work/bin/wineserver" <<'STAND_IN'
#!/usr/bin/env bash
echo "wineserver $*" >>"$WINEPREFIX/calls"
exit 0
STAND_IN
chmod +x "$work/bin/wine" "$work/bin/wineserver"

# Only "never" waits out its bound: the others end on their desktop's line or end, long before.
# case | the wait (s) | the wait for a stopped desktop to end (s) | --desktop's exit status |
# desktop running after it | lines its error output must hold
cases=(
  "ready|60|10|0|yes|"
  "late|60|10|0|yes|"
  "other-no-driver|60|10|0|yes|"
  "never|3|10|1|no|cannot make windows: it was not ready after 3 s.;Error running cmd;display guid"
  "taken|60|10|1|no|cannot make windows: explorer ended with status 0."
  "no-driver|60|10|1|no|cannot make windows: it has no display driver.;Make sure that your X server is running"
  "stubborn|60|1|1|no|cannot make windows: it has no display driver (it was still running 1 s after it was told to stop, and was killed)."
)
for row in "${cases[@]}"; do
  IFS='|' read -r name wait stop rc running lines <<<"$row"
  prefix=$work/prefix-$name
  mkdir -p "$prefix"
  touch "$prefix/.booted"
  status=0
  PATH=$work/bin:$PATH STAND_IN=$name WINEPREFIX=$prefix RG_DESKTOP_WAIT=$wait RG_DESKTOP_STOP_WAIT=$stop \
    bash "$wine_run" --desktop "$work/prog.exe" 2>"$work/$name.err" || status=$?
  check "$name" "exit status $status, expected $rc" [ "$status" = "$rc" ]
  # Right after it: a stopped desktop has ended, not only been told to.
  now=no desktop=$(cat "$prefix/desktop.pid")
  kill -0 "$desktop" 2>/dev/null && now=yes left+=("$desktop")
  check "$name" "desktop running: $now, expected $running" [ "$now" = "$running" ]
  if [ "$rc" = 0 ]; then
    # The desktop's next line, written after the ready line, must leave that line in place.
    for _ in $(seq 300); do grep -q 'got msg' "$prefix.desktop.log" && break; sleep 0.1; done
    check "$name" "no line of the desktop after the ready one: $(cat "$prefix.desktop.log")" \
      grep -q 'got msg' "$prefix.desktop.log"
    check "$name" "no time in its log: $(cat "$prefix.desktop.log")" \
      grep -q '^wine-run.sh: the desktop was ready after [0-9]* s$' "$prefix.desktop.log"
  fi
  # The desktop is the first of a session of its own, with winemenubuilder left out.
  first=$(head -n 2 "$prefix/calls" | tr '\n' ';')
  check "$name" "calls began with: $first" [ "$first" = "wineserver -k;wineserver -w;" ]
  call=$(grep '^explorer.exe /desktop' "$prefix/calls")
  check "$name" "explorer started as: $call" grep -q 'winemenubuilder.exe=d|.*trace+explorer' <<<"$call"
  holds "$name" "$work/$name.err" "$lines"
done
[ "$failed" = 0 ] && echo "wine-desktop-test: all cases passed"
exit "$failed"
