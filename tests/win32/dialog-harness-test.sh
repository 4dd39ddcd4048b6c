#!/usr/bin/env bash
# How tests/win32/run-dialog-tests.sh waits for the display and for Wine's desktop, and what it
# says when they never come, against a stand-in program, Wine and X server:
#   dialog-harness-test.sh RUN_DIALOG_TESTS
# Each case names how the stand-ins behave, and what the run must then show.
set -u
harness=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# The stand-in of cmake/wine-run.sh and the program: PROBE_FAILS probes make no window ("never":
# none does); the tests photograph one dialog and end with PROGRAM's status.
cat >"$work/wine-run" <<'STAND_IN'
#!/usr/bin/env bash
unix() { local p=${1#Z:}; echo "${p//\\//}"; }
[ "$1" = --boot ] && exit 0
case $2 in
  --hold-desktop=*) touch "$(unix "${2#--hold-desktop=}")"; exec sleep 600 ;;
  --probe-window)
    echo probe >>"$STATE/calls"
    n=$(grep -c probe "$STATE/calls")
    if [ "$PROBE_FAILS" = never ] || [ "$n" -le "$PROBE_FAILS" ]; then
      echo "0024:err:winediag:nodrv_CreateWindow L\"The explorer process failed to start.\"" >&2
      exit 1
    fi
    exit 0 ;;
  --shots=*)
    echo tests >>"$STATE/calls"
    dir=$(unix "${2#--shots=}")
    echo "Stawki VAT na kasie" >"$dir/vat.open"
    for _ in $(seq 100); do [ -e "$dir/vat.shot" ] && break; sleep 0.1; done
    [ "$PROGRAM" = 0 ] && exit 0
    echo "0024:err:winediag:nodrv_CreateWindow Application tried to create a window, but no driver could be loaded." >&2
    exit "$PROGRAM" ;;
esac
exit 99
STAND_IN
# The X server: DISPLAY_IS "ok" takes display 99 and answers, "silent" never takes one, "mute"
# takes one that never answers.
cat >"$work/bin/Xvfb" <<'STAND_IN'
#!/usr/bin/env bash
[ "$DISPLAY_IS" = silent ] || echo 99 >&3
exec sleep 600
STAND_IN
cat >"$work/bin/xdpyinfo" <<'STAND_IN'
#!/usr/bin/env bash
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

failed=0
check() {
  local name=$1 what=$2
  shift 2
  if ! "$@"; then
    echo "FAILED $name: $what" >&2
    failed=1
  fi
}
# case | display | failing probes | the wait for the desktop (s) | program's status | run's status |
# calls of the stand-in | lines its output must hold
cases=(
  "good|ok|0|60|0|0|probe tests|Wine's desktop made its first window in"
  "late|ok|2|60|0|0|probe probe probe tests|(3 tries)"
  "never|ok|never|3|0|1||made no window in 3 s;The explorer process failed to start."
  "failing|ok|0|60|1|1|probe tests|ended with status 1;no driver could be loaded"
  "silent|silent|0|60|0|1||Xvfb took no display in 2 s"
  "mute|mute|0|60|0|1||the display :99 did not answer in 2 s"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name display fails wait program rc calls lines <<<"$row"
  state=$work/$name
  mkdir -p "$state/out"
  : >"$state/calls"
  status=0
  env -u DISPLAY PATH="$work/bin:$PATH" STATE="$state" DISPLAY_IS="$display" PROBE_FAILS="$fails" \
    PROGRAM="$program" RG_DISPLAY_WAIT=2 RG_DESKTOP_WAIT="$wait" \
    bash "$harness" "$work/wine-run" "$work/prog.exe" "$state/out" >"$state/output" 2>&1 || status=$?
  check "$name" "exit status $status, expected $rc" [ "$status" = "$rc" ]
  # "never" probes until the time is up: only its tests are counted.
  seen=$(tr '\n' ' ' <"$state/calls" | sed 's/ $//')
  [ "$fails" = never ] && seen=$(grep -c tests "$state/calls" | sed 's/^0$//')
  check "$name" "the stand-in was called for: \"$seen\", expected \"$calls\"" [ "$seen" = "$calls" ]
  IFS=';' read -ra want <<<"$lines"
  for line in "${want[@]}"; do
    check "$name" "no \"$line\" in: $(cat "$state/output")" grep -qF -- "$line" "$state/output"
  done
done
[ "$failed" = 0 ] && echo "dialog-harness-test: all cases passed"
exit "$failed"
