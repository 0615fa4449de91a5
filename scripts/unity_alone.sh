#!/usr/bin/env bash
# Writes cmake/unity_alone.txt anew: builds the libraries eight sources to a unit, and every
# source an error names (a name defined twice in one unit) is compiled alone from then on;
# again until the libraries build. Run it when the sanitizer build fails with "redefinition"
# or "conflicting declaration" inside a Unity/unity_*.cxx.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
build=${1:-build/unity_alone}
list=cmake/unity_alone.txt
for pass in 1 2 3 4 5 6 7 8 9 10 11 12; do
  cmake -S . -B "$build" -G Ninja -DKORVO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DKORVO_UNITY=ON >/dev/null
  libs=$(ninja -C "$build" -t targets all | grep -o '^libkorvo_[a-z_]*\.a' | sort -u)
  if ninja -C "$build" -k 0 -j "$(korvo_jobs)" $libs >"$build/unity.log" 2>&1; then
    echo "The libraries build: $(grep -vc '^#' "$list") sources compiled alone."
    exit 0
  fi
  named=$(grep -o "$PWD/[^: ]*\.cpp" "$build/unity.log" | sed "s#^$PWD/##" | sort -u)
  added=$(comm -13 <(grep -v '^#' "$list" | sort -u) <(echo "$named") | grep -c . || true)
  if [ "$added" = 0 ]; then
    echo "Pass $pass: the build fails with no new source to compile alone; see $build/unity.log" >&2
    exit 1
  fi
  echo "Pass $pass: $added more sources compiled alone."
  { grep '^#' "$list" || true; { grep -v '^#' "$list" || true; echo "$named"; } | sort -u; } >"$list.new"
  mv "$list.new" "$list"
done
echo "Gave up after 12 passes; see $build/unity.log" >&2
exit 1
