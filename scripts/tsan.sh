#!/usr/bin/env bash
# Builds the graphics processor's tests with ThreadSanitizer (build/tsan, only what they
# link) and runs them on one thread and on several: the drawing threads must share nothing
# they write. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
korvo_setup

build=build/tsan
cmake -S . -B "$build" -G Ninja -DKORVO_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVO_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(korvo_jobs)" --target gpu_tsan_tests
export TSAN_OPTIONS="halt_on_error=1 abort_on_error=1 exitcode=66"
for threads in 4 1; do
  echo "gpu tests under ThreadSanitizer, KORVO_THREADS=$threads"
  KORVO_THREADS=$threads "$build/tests/gpu_tsan_tests" --gtest_brief=1
done
