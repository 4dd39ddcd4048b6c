#!/usr/bin/env bash
# Runs the Windows dialog tests under Wine and photographs each dialog while it is open:
#   run-dialog-tests.sh WINE_RUN EXE OUTDIR   ->  OUTDIR/<name>.png
# The program announces an open dialog in <name>.open (its title) and waits for <name>.shot.
# The dialog's own X window is photographed: without a window manager the root window does not
# show what Wine drew into an owned window. Without a DISPLAY a private Xvfb is started.
# Wine's error lines go to OUTDIR/dialog-tests.wine.log, and to the output when the tests fail.
# RG_DISPLAY_WAIT bounds the wait for the display, in seconds.
set -u
wine_run=$1 exe=$2 out=$3
work=$(mktemp -d)
xvfb=
cleanup() {
  WINEPREFIX="$out/wineprefix-pl" wineserver -k 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

limit=${RG_DISPLAY_WAIT:-120}
deadline=$((SECONDS + limit))
if [ -z "${DISPLAY:-}" ]; then
  # Xvfb takes a free display number and writes it once it listens.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  until [ -s "$work/display" ]; do
    kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb ended before it took a display" >&2; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "Xvfb took no display in $limit s" >&2; exit 1; }
    sleep 0.1
  done
  export DISPLAY=:$(head -n 1 "$work/display")
fi
# A server that takes connections but never answers them holds each try: each is bounded too.
until timeout 10 xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; do
  if [ "$SECONDS" -ge "$deadline" ]; then
    echo "the display $DISPLAY did not answer in $limit s" >&2
    exit 1
  fi
  sleep 0.1
done

# In Polish, as the store's staff see the dialogs: Wine takes the user's locale, and with it the
# date and time formats, from the process's locale (scripts/setup.sh generates it).
if ! locale -a 2>/dev/null | grep -qix 'pl_PL\.utf-\?8'; then
  echo "the locale pl_PL.UTF-8 is missing (scripts/setup.sh generates it)" >&2
  exit 1
fi

# A prefix of their own: the Wine server of the other test programs runs in English.
export WINEPREFIX="$out/wineprefix-pl"
polish=(env LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8 WINEDEBUG=fixme-all)
# Wine's desktop, ready for windows before the program's first use of them (cmake/wine-run.sh).
"${polish[@]}" "$wine_run" --desktop "$exe" || exit 1

# The program sees the work directory through Wine's drive Z:.
winelog=$out/dialog-tests.wine.log
"${polish[@]}" "$wine_run" "$exe" "--shots=Z:${work//\//\\}" 2>"$winelog" &
pid=$!
shots=0 failed=0
while kill -0 "$pid" 2>/dev/null || compgen -G "$work/*.open" >/dev/null; do
  for marker in "$work"/*.open; do
    [ -e "$marker" ] || continue
    name=$(basename "$marker" .open)
    read -r title <"$marker"
    id=$(xwininfo -root -tree -display "$DISPLAY" | grep -F "\"$title\":" | awk '{print $1}' | head -n 1)
    if [ -n "$id" ] && xwd -id "$id" -silent -display "$DISPLAY" | /usr/bin/convert xwd:- "png:$out/$name.png"; then
      echo "screenshot: $out/$name.png"
      shots=$((shots + 1))
    else
      echo "screenshot of $name failed" >&2
      failed=1
    fi
    rm -f "$marker"
    touch "$work/$name.shot"
  done
  sleep 0.1
done
wait "$pid"
rc=$?
if [ "$rc" -ne 0 ]; then
  echo "the dialog tests ended with status $rc; what Wine said ($winelog):" >&2
  tail -n 40 "$winelog" | sed 's/^/  /' >&2
  exit "$rc"
fi
if [ "$failed" -ne 0 ] || [ "$shots" -eq 0 ]; then
  echo "the dialogs were not photographed" >&2
  exit 1
fi
