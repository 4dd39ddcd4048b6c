#!/usr/bin/env bash
# The whole test suite: native build under AddressSanitizer and UndefinedBehaviorSanitizer, then
# the Windows build with its tests under Wine. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --preset native

cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"
# Dialog tests need a display; a private X server for this run.
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; WINEPREFIX=$PWD/build/win32/wineprefix wineserver -k 2>/dev/null || true' EXIT
export DISPLAY=$display
ctest --preset win32
