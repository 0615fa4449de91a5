#!/usr/bin/env bash
# Builds every libFuzzer target with clang, writes each target's seed corpus with the
# system's own writers, and runs each target for a bounded time. Any crash fails.
#   KORVO_FUZZ_SECONDS  seconds per target (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz
seconds=${KORVO_FUZZ_SECONDS:-30}
jobs=$(nproc 2>/dev/null || echo 2)
# Undefined behaviour found while fuzzing stops the run like a crash.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DKORVO_FUZZ=ON -DKORVO_TESTS=OFF -DKORVO_BENCH=OFF >/dev/null

targets=$(find . -path ./build -prune -o -name '*_fuzz.cpp' -print | sed 's|.*/||; s|\.cpp$||' | sort)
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

for t in $targets; do
  corpus="$build/corpus/$t"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  # A target that knows KORVO_FUZZ_SEEDS writes its seeds and ends; -runs=0 keeps any
  # other target from fuzzing here.
  KORVO_FUZZ_SEEDS="$corpus" "$build/fuzz/$t" -runs=0 >/dev/null 2>&1 || true
  echo "fuzz: $t for ${seconds}s ($(ls "$corpus" | wc -l) seeds)"
  "$build/fuzz/$t" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$build/" "$corpus" 2>"$build/$t.log" || {
    tail -n 60 "$build/$t.log"
    echo "fuzz: $t FAILED (log: $build/$t.log)"
    exit 1
  }
done
echo "fuzz: all targets clean"
