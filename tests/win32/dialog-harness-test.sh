#!/usr/bin/env bash
# How tests/win32/run-dialog-tests.sh waits for the display and Wine's desktop, and what it says
# when they never come or the tests fail, against a stand-in program, Wine and X server:
#   dialog-harness-test.sh RUN_DIALOG_TESTS
# Each case names how the stand-ins behave, and what the run must then show.
set -u
. "$(dirname "$0")/stand-ins.sh"
harness=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# The stand-in of cmake/wine-run.sh and the program: DESKTOP says whether Wine's desktop gets
# ready; the tests photograph one dialog and end with PROGRAM's status.
cat >"$work/wine-run" <<'STAND_IN'
#!/usr/bin/env bash
unix() { local p=${1#Z:}; echo "${p//\\//}"; }
if [ "$1" = --desktop ]; then
  echo desktop >>"$STATE/calls"
  [ "$DESKTOP" = ready ] && exit 0
  echo "wine-run.sh: the Wine desktop of $WINEPREFIX cannot make windows: it was not ready after 300 s." >&2
  exit 1
fi
echo tests >>"$STATE/calls"
dir=$(unix "${2#--shots=}")
echo "Stawki VAT na kasie" >"$dir/vat.open"
for _ in $(seq 100); do [ -e "$dir/vat.shot" ] && break; sleep 0.1; done
[ "$PROGRAM" = 0 ] && exit 0
echo "0024:err:winediag:nodrv_CreateWindow Application tried to create a window, but no driver could be loaded." >&2
exit "$PROGRAM"
STAND_IN
# The X server: DISPLAY_IS "ok" takes display 99 and answers, "silent" never takes one, "mute"
# takes one that takes connections and never answers them.
cat >"$work/bin/Xvfb" <<'STAND_IN'
#!/usr/bin/env bash
[ "$DISPLAY_IS" = silent ] || echo 99 >&3
exec sleep 600
STAND_IN
cat >"$work/bin/xdpyinfo" <<'STAND_IN'
#!/usr/bin/env bash
[ "$DISPLAY_IS" = mute ] && exec sleep 600
[ "$DISPLAY_IS" = ok ] && [ "$2" = :99 ]
STAND_IN
cat >"$work/bin/xwininfo" <<'STAND_IN'
#!/usr/bin/env bash
echo '     0x400001 "Stawki VAT na kasie": ("RGNorvadoForm" "RGNorvadoForm")  400x300+0+0  +0+0'
STAND_IN
/usr/bin/convert -size 2x2 xc:white "xwd:$work/picture.xwd"
cat >"$work/bin/xwd" <<STAND_IN
#!/usr/bin/env bash
cat "$work/picture.xwd"
STAND_IN
printf '#!/bin/sh\nexit 0\n' >"$work/bin/wineserver"
chmod +x "$work/wine-run" "$work/bin/"*

# The display's wait is waited out only by "silent", and by "mute" within its one try of 10 s.
# case | display | the display's wait (s) | desktop | program's status | run's status | calls of
# the stand-in, in order | lines its output must hold
cases=(
  "good|ok|60|ready|0|0|desktop tests|screenshot: "
  "no-desktop|ok|60|never|0|1|desktop|cannot make windows: it was not ready after 300 s."
  "failing|ok|60|ready|1|1|desktop tests|ended with status 1;no driver could be loaded"
  "silent|silent|2|ready|0|1||Xvfb took no display in 2 s"
  "mute|mute|8|ready|0|1||the display :99 did not answer in 8 s"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name display wait desktop program rc calls lines <<<"$row"
  state=$work/$name
  mkdir -p "$state/out"
  : >"$state/calls"
  status=0
  env -u DISPLAY PATH="$work/bin:$PATH" STATE="$state" DISPLAY_IS="$display" DESKTOP="$desktop" \
    PROGRAM="$program" RG_DISPLAY_WAIT="$wait" \
    bash "$harness" "$work/wine-run" "$work/prog.exe" "$state/out" >"$state/output" 2>&1 || status=$?
  check "$name" "exit status $status, expected $rc" [ "$status" = "$rc" ]
  seen=$(tr '\n' ' ' <"$state/calls" | sed 's/ $//')
  check "$name" "the stand-in was called for: \"$seen\", expected \"$calls\"" [ "$seen" = "$calls" ]
  holds "$name" "$state/output" "$lines"
done
[ "$failed" = 0 ] && echo "dialog-harness-test: all cases passed"
exit "$failed"
