#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
korvo_setup

build=build/test
cmake -S . -B "$build" -G Ninja -DKORVO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j "$(korvo_jobs)"
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir "$build" --output-on-failure -j "$(korvo_jobs)" --timeout 120

if [ -x scripts/fuzz.sh ]; then
  scripts/fuzz.sh
fi
