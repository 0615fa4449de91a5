#!/usr/bin/env bash
# Shared set-up of play.sh and test.sh: make sure the build packages are there.
# Run as root it installs what is missing; otherwise it prints the one line to run.
KORVO_PACKAGES="cmake ninja-build g++ lld libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libdeflate-dev clang libsdl2-dev xvfb libmpeg2-4-dev ffmpeg libfreetype-dev fonts-dejavu-core espeak-ng"

# The first of the candidate names that is installed or that the package lists offer:
# Debian releases name some packages differently (the sanitizer runtime of the default
# clang is "libclang-rt-dev" on current releases, versioned on some others).
korvo_pick_package() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" && { echo "$p"; return; }
  done
  for p in "$@"; do
    apt-cache policy "$p" 2>/dev/null | grep -q "Candidate: [^(]" && { echo "$p"; return; }
  done
  echo "$1"
}
KORVO_PACKAGES="$KORVO_PACKAGES $(korvo_pick_package libclang-rt-dev libclang-rt-19-dev libclang-rt-14-dev)"

korvo_missing_packages() {
  local missing=""
  for p in $KORVO_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  echo "$missing"
}

korvo_setup() {
  local missing
  missing=$(korvo_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq $missing >/dev/null
  else
    echo "Missing build packages. Run:"
    echo "  sudo apt-get install -y$missing"
    exit 1
  fi
}

korvo_jobs() { nproc 2>/dev/null || echo 2; }

# Builds build/seeds in Release with its sample disc (for scripts/seeds.sh and
# scripts/seed_scan.sh) and prints its bin folder.
korvo_seeds_build() {
  korvo_setup >&2
  cmake -S . -B build/seeds -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVO_TESTS=OFF -DKORVO_BENCH=OFF >/dev/null
  cmake --build build/seeds -j "$(korvo_jobs)" >/dev/null
  tools/make_sample_disc.sh build/seeds/bin build/seeds/bin/disc.iso >/dev/null
  echo build/seeds/bin
}
