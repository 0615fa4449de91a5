#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
korvo_setup

# Each stage's wall time is printed at the end, the stage that failed too.
stages=()
stage=""
stage_start=$SECONDS
stage_begin() {
  [ -z "$stage" ] || stages+=("$(printf '%-20s %5d s' "$stage" $((SECONDS - stage_start)))")
  stage=$1
  stage_start=$SECONDS
}
print_stages() {
  local status=$?
  [ -z "$stage" ] || stages+=("$(printf '%-20s %5d s%s' "$stage" $((SECONDS - stage_start)) \
    "$([ "$status" = 0 ] || echo "  (failed)")")")
  echo
  echo "test.sh stages (wall time):"
  printf '  %s\n' "${stages[@]}"
  printf '  %-20s %5d s\n' "total" "$SECONDS"
}
trap print_stages EXIT

build=build/test
stage_begin "configure and build"
cmake -S . -B "$build" -G Ninja -DKORVO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j "$(korvo_jobs)"
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1
stage_begin "ctest"
ctest --test-dir "$build" --output-on-failure -j "$(korvo_jobs)" --timeout 120

if [ -x scripts/fuzz.sh ]; then
  stage_begin "fuzz"
  scripts/fuzz.sh
fi
