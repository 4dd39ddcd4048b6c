#!/usr/bin/env bash
# The whole test suite: native build under AddressSanitizer and UndefinedBehaviorSanitizer, the
# fuzz targets briefly, then the Windows builds with their tests under Wine: the 64-bit test build
# under 64-bit Wine, the 32-bit build that ships under 32-bit Wine, or, where this kernel runs no
# 32-bit programs (or RG_WIN32_IN_VM=1), its ABI and dialog tests in an emulated machine
# (scripts/vm-win32-tests.sh). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
road=$(bash scripts/win32-road.sh)

cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --preset native

# Every fuzz target for a few seconds from its seeds (clang's libFuzzer under the sanitizers).
bash scripts/fuzz.sh 20

cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"
vm=
if [ "$road" = vm ]; then
  # The emulated machine takes minutes: it runs while the 64-bit build is built and tested.
  ctest --preset win32 -R '^rg_dll_contents$'
  mkdir -p build/vm
  bash scripts/vm-win32-tests.sh >build/vm/tests.log 2>&1 &
  vm=$!
fi
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j "$jobs"

# Dialog tests need a display: a private X server on a free display number.
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb=$!
# The Wine servers of this machine's prefixes; the emulated machine keeps the 32-bit ones itself.
prefixes=(build/win64/wineprefix build/win64/wineprefix-pl)
[ "$road" = host ] && prefixes+=(build/win32/wineprefix build/win32/wineprefix-pl)
stop_servers() { for p in "${prefixes[@]}"; do WINEPREFIX=$PWD/$p wineserver -k 2>/dev/null || true; done; }
stop() {
  kill $xvfb 2>/dev/null || true
  if [ -n "$vm" ]; then kill "$vm" 2>/dev/null || true; fi
  rm -f "$displayfile"
  stop_servers
}
trap stop EXIT
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
[ -s "$displayfile" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$displayfile")
# Wine keeps the display of the first program of a prefix: start this run's programs afresh.
stop_servers

ctest --preset win64
if [ "$road" = host ]; then
  ctest --preset win32
  echo "Windows tests: win64 rg_tests, rg_abi_tests, rg_dll_contents, rg_dialog_tests under wine64 on this machine;" \
       "win32 the same four under 32-bit wine on this machine"
else
  echo "Waiting for the 32-bit tests in the emulated machine"
  rc=0
  wait "$vm" || rc=$?
  vm=
  cat build/vm/tests.log
  if [ "$rc" -ne 0 ]; then
    echo "The 32-bit tests in the emulated machine failed (build/vm/tests.log)" >&2
    exit 1
  fi
  accel=$(sed -n 's/.*emulated processors (\([A-Z]*\)).*/\1/p' build/vm/tests.log)
  why="this kernel runs no 32-bit programs"
  [ "${RG_WIN32_IN_VM:-0}" = 1 ] && why="RG_WIN32_IN_VM=1"
  echo "Windows tests: win64 rg_tests, rg_abi_tests, rg_dll_contents, rg_dialog_tests under wine64 on this machine;" \
       "win32 rg_dll_contents on this machine, rg_abi_tests and rg_dialog_tests in the emulated machine" \
       "($accel; $why), rg_tests not on win32"
fi
