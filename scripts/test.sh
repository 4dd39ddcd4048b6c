#!/usr/bin/env bash
# The whole test suite: native build under AddressSanitizer and UndefinedBehaviorSanitizer, the
# fuzz targets briefly, then the Windows build with its tests under Wine. Exits non-zero on any
# failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --preset native

# Every fuzz target for a few seconds from its seeds (clang's libFuzzer under the sanitizers).
bash scripts/fuzz.sh 20

cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"
# Dialog tests need a display: a private X server on a free display number.
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$displayfile"; WINEPREFIX=$PWD/build/win32/wineprefix wineserver -k 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
[ -s "$displayfile" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$displayfile")
# Wine keeps the display of the first program of a prefix: start this run's programs afresh.
WINEPREFIX=$PWD/build/win32/wineprefix wineserver -k 2>/dev/null || true
WINEPREFIX=$PWD/build/win32/wineprefix-pl wineserver -k 2>/dev/null || true
ctest --preset win32
