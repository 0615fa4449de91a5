#!/usr/bin/env bash
# Builds every libFuzzer target with clang, writes each target's seed corpus with the
# system's own writers, and runs each target for a bounded time. Any crash fails.
# Prints one line per target (runs, coverage, result); the targets' own output goes to
# build/fuzz/<target>.log, named on a failure.
#   scripts/fuzz.sh [TARGET...]   the targets named (e.g. mpeg_picture_fuzz), or all
#   KORVO_FUZZ_SECONDS  seconds per target (default 15: the targets run side by side, one
#                       per core, so twenty-five of them fuzz for about three minutes on
#                       two cores)
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz
seconds=${KORVO_FUZZ_SECONDS:-15}
jobs=$(nproc 2>/dev/null || echo 2)
# Undefined behaviour found while fuzzing stops the run like a crash.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVO_FUZZ=ON -DKORVO_TESTS=OFF -DKORVO_BENCH=OFF >/dev/null

targets=$(find . -path ./build -prune -o -name '*_fuzz.cpp' -print | sed 's|.*/||; s|\.cpp$||' | sort)
if [ $# -gt 0 ]; then
  for t in "$@"; do
    if ! grep -qx -- "$t" <<<"$targets"; then
      echo "fuzz: no target $t (the targets: $(echo $targets))" >&2
      exit 2
    fi
  done
  targets=$(printf '%s\n' "$@" | sort -u)
fi
if [ -z "$targets" ]; then
  echo "fuzz: no targets"
  exit 0
fi
# shellcheck disable=SC2086
if ! cmake --build "$build" -j "$jobs" --target $targets >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log"
  echo "fuzz: build FAILED (log: $build/build.log)"
  exit 1
fi

# Each target's own output goes to its log, its line to $build/<target>.line; the targets
# fuzz side by side, one per core (each libFuzzer run uses one), and their lines are
# printed in order once all have ended.
fuzz_one() {
  local t=$1 corpus="$build/corpus/$1" log="$build/$1.log" line="$build/$1.line"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  # A state folder belongs to one program at a time: each target side by side has its own.
  export KORVO_STATE="$build/state/$t"
  mkdir -p "$KORVO_STATE"
  # A target that knows KORVO_FUZZ_SEEDS writes its seeds and ends; -runs=0 keeps any
  # other target from fuzzing here.
  KORVO_FUZZ_SEEDS="$corpus" "$build/fuzz/$t" -runs=0 -artifact_prefix="$build/seeds-$t-" >/dev/null 2>&1 || true
  local seeds status=0 runs cov
  seeds=$(ls "$corpus" | wc -l)
  # An input that runs a minute is a hang: it fails the target like a crash (the total time
  # is only looked at between inputs).
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/$t-" "$corpus" >"$log" 2>&1 || status=$?
  # A run that ended before its first status line has no coverage to grep.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | sed 's/cov: //' || true)
  if [ "$status" != 0 ]; then
    {
      echo "fuzz: $t FAILED after ${runs:-?} runs, coverage ${cov:-?}, $seeds seeds (log: $log)"
      grep -m 3 -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" | sed 's/^/  /'
    } >"$line"
    return 1
  fi
  echo "fuzz: $t clean: ${runs:-?} runs in ${seconds}s, coverage ${cov:-?}, $seeds seeds" >"$line"
}

pids=()
for t in $targets; do
  rm -f "$build/$t.line"
  # At most one target per core at a time.
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  fuzz_one "$t" &
  pids+=($!)
done
failed=0
for p in "${pids[@]}"; do
  wait "$p" || failed=1
done
for t in $targets; do
  cat "$build/$t.line" 2>/dev/null || { echo "fuzz: $t gave no result"; failed=1; }
done
if [ "$failed" != 0 ]; then
  exit 1
fi
echo "fuzz: all targets clean (logs: $build/*.log)"
