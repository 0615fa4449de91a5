#!/usr/bin/env bash
# Shared set-up of play.sh and test.sh: make sure the build packages are there.
# Run as root it installs what is missing; otherwise it prints the one line to run.
KORVO_PACKAGES="cmake ninja-build g++ lld libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libdeflate-dev clang libsdl2-dev xvfb libmpeg2-4-dev ffmpeg libfreetype-dev fonts-dejavu-core espeak-ng strace"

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

# The scripts that play seeded runs (seeds.sh, seed_scan.sh, ledger.sh) share these.
# korvo_seed_check SCRIPT SEED: a seed names a state folder and reaches KORVO_SEED, so only a
# decimal number that fits in 32 bits is taken; anything else stops SCRIPT with status 2.
korvo_seed_check() {
  [[ "$2" =~ ^[0-9]+$ ]] && [ ${#2} -le 10 ] && [ "$2" -le 4294967295 ] ||
    { echo "$1: seed \"$2\" is not a decimal number from 0 to 4294967295" >&2; exit 2; }
}

# korvo_release_bin SCRIPT [BIN]: prints the bin folder (made absolute) of the Release build
# SCRIPT plays on, build/seeds built with its disc when BIN is empty; fails naming the disc
# when BIN holds none. Call it as bin=$(korvo_release_bin ...) || exit.
korvo_release_bin() {
  local bin=${2:-}
  [ -n "$bin" ] || bin=$(korvo_seeds_build)
  bin=$(cd "$bin" && pwd) || return 1
  [ -f "$bin/disc.iso" ] || { echo "$1: no $bin/disc.iso (tools/make_sample_disc.sh $bin $bin/disc.iso)" >&2; return 1; }
  echo "$bin"
}
