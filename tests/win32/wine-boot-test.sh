#!/usr/bin/env bash
# How cmake/wine-run.sh --boot makes a prefix, against a stand-in Wine on PATH:
#   wine-boot-test.sh WINE_RUN
# Each case names how the stand-in's wineboot behaves, and what the boot must then show.
set -u
. "$(dirname "$0")/stand-ins.sh"
wine_run=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pe32 "$work/prog.exe"

mkdir "$work/bin"
# The stand-in wine: STAND_IN says what its wineboot does. "late": the first program waits no
# longer for a making that goes on after it, as Wine does under emulation; here the making goes on
# until the script waits for the prefix's processes (a bounded wait).
cat >"$work/bin/wine" <<'EOF'
#!/usr/bin/env bash
[ "$1" = wineboot ] || exit 99
echo "$*" >>"$WINEPREFIX/calls"
case $STAND_IN in
  good) exit 0 ;;
  broken) echo "0024:err:module:import_dll Library KERNEL32.dll not found"; echo "the last word"; exit 1 ;;
  late|late-broken)
    if [ ! -f "$WINEPREFIX/making" ]; then
      touch "$WINEPREFIX/making"
      (
        for _ in $(seq 300); do [ -f "$WINEPREFIX/waited" ] && break; sleep 0.1; done
        [ "$STAND_IN" = late ] && touch "$WINEPREFIX/made"
      ) >/dev/null 2>&1 &
      echo $! >"$WINEPREFIX/maker"
      echo "0024:err:environ:run_wineboot boot event wait timed out"
      exit 53
    fi
    [ -f "$WINEPREFIX/made" ] && exit 0
    echo "0030:err:module:LdrInitializeThunk could not load kernel32.dll, status c0000135"
    exit 53 ;;
esac
EOF
# The stand-in wineserver: -w waits for the prefix's processes, here the maker, until it has ended:
# an orphan that has ended stays a zombie until the machine's init reaps it, if ever.
cat >"$work/bin/wineserver" <<'EOF'
#!/usr/bin/env bash
[ "$1" = -w ] || exit 0
touch "$WINEPREFIX/waited"
if [ -f "$WINEPREFIX/maker" ]; then
  maker=$(cat "$WINEPREFIX/maker")
  # Its state follows its name in parentheses: Z once it has ended.
  while { read -r stat <"/proc/$maker/stat"; } 2>/dev/null && stat=${stat##*) } && [ "${stat%% *}" != Z ]; do
    sleep 0.1
  done
fi
exit 0
EOF
chmod +x "$work/bin/wine" "$work/bin/wineserver"

# case | --boot's exit status | made (.booted) | wineboot calls | lines its error output must hold
cases=(
  "good|0|yes|1|"
  "broken|1|no|1|could not be made: wineboot ended with status 1.;Library KERNEL32.dll not found;the last word"
  "late|0|yes|2|Wine stopped waiting for;(status 53); waited here for its making to end"
  "late-broken|1|no|2|could not be made: wineboot ended with status 53.;boot event wait timed out;could not load kernel32.dll, status c0000135"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name rc made calls lines <<<"$row"
  prefix=$work/prefix-$name
  status=0
  PATH=$work/bin:$PATH STAND_IN=$name WINEPREFIX=$prefix bash "$wine_run" --boot "$work/prog.exe" \
    2>"$work/$name.err" || status=$?
  check "$name" "exit status $status, expected $rc" [ "$status" = "$rc" ]
  booted=no
  [ -f "$prefix/.booted" ] && booted=yes
  check "$name" "made: $booted, expected $made" [ "$booted" = "$made" ]
  n=$(wc -l <"$prefix/calls")
  check "$name" "wineboot started $n times, expected $calls" [ "$n" = "$calls" ]
  holds "$name" "$work/$name.err" "$lines"
done
# A made prefix is not made again.
PATH=$work/bin:$PATH STAND_IN=broken WINEPREFIX=$work/prefix-good bash "$wine_run" --boot "$work/prog.exe"
check made-once "a made prefix was booted again" [ "$(wc -l <"$work/prefix-good/calls")" = 1 ]
[ "$failed" = 0 ] && echo "wine-boot-test: all cases passed"
exit "$failed"
