#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# them in parallel for the given seconds each, at most RG_FUZZ_JOBS (8) at a time, every target
# starting from its seeds and keeping what it finds in its corpus outside git. Prints per target
# its executions and its time; exits non-zero when a target failed (its input is kept under
# artifacts/<target>/).
#
#   bash scripts/fuzz.sh <seconds> [target...]
#
# RG_FUZZ_BUILD: the build directory (build/fuzz), with corpus/<target> and artifacts/<target>.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 <seconds> [target...]" >&2
  exit 2
fi
seconds=$1
shift
build=${RG_FUZZ_BUILD:-$PWD/build/fuzz}
mkdir -p "$build"
build=$(cd "$build" && pwd)
jobs=${RG_FUZZ_JOBS:-8}

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j 8 >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/fuzz_*; do targets+=("$(basename "${f#"$build"/fuzz_}")"); done
fi

# The targets work in a scratch directory of their own: every path they are given is absolute.
# The driver puts each file it writes on the disk before it publishes it; in memory that costs
# nothing, on a disk a day of many files takes seconds.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
run() {
  local t=$1 start end rc
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t"
  start=$(date +%s.%N)
  rc=0
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
    "$build/fuzz_$t" -max_total_time="$seconds" -max_len=12000 -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t/" "$build/corpus/$t" "$build/seeds/$t" >"$build/artifacts/$t.log" 2>&1 || rc=$?
  end=$(date +%s.%N)
  echo "$rc $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')" >"$build/artifacts/$t.result"
}

pids=()
for t in "${targets[@]}"; do
  [ -x "$build/fuzz_$t" ] || { echo "no such target: $t" >&2; exit 2; }
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run "$t" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done

failed=0
printf '%-16s %14s %10s %8s  %s\n' target executions seconds corpus result
for t in "${targets[@]}"; do
  read -r rc secs <"$build/artifacts/$t.result"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/artifacts/$t.log" | tail -n 1)
  corpus=$(find "$build/corpus/$t" -type f | wc -l)
  if [ "$rc" -eq 0 ]; then
    result=ok
  else
    result="FAILED (exit $rc, see $build/artifacts/$t.log)"
    failed=1
  fi
  printf '%-16s %14s %10s %8s  %s\n' "$t" "${execs:-?}" "$secs" "$corpus" "$result"
done
if [ "$failed" -ne 0 ]; then
  for t in "${targets[@]}"; do
    read -r rc _ <"$build/artifacts/$t.result"
    [ "$rc" -eq 0 ] || { echo "---- $t"; grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|fuzz:|artifact_prefix|Test unit written)' "$build/artifacts/$t.log" | head -n 8; }
  done
fi
exit "$failed"
