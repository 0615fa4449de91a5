#!/usr/bin/env bash
# Builds the programs, makes the sample disc and plays a ball game on it.
#   KORVO_FRAMES bounds the run (default 0: play until the game ends and the front end takes over).
#   Where there is a display (DISPLAY or WAYLAND_DISPLAY set) the game plays in a window
#   (KORVO_WINDOW=1: the keyboard and game controllers are the pads); --headless, or no
#   display, plays it without one. --pad SIDE [SIDE] gives controller 1 (and controller 2) a
#   side: away, home or cpu (headless, the controllers' buttons come from the KORVO_PADS
#   script; scripts/home_side_pads.sh writes an example). --night plays the game under the
#   lights. Other arguments go to MAINPLAY.
set -euo pipefail
cd "$(dirname "$0")"
window=0
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && window=1
args=()
pads=()
night=()
while [ $# -gt 0 ]; do
  case "$1" in
    --headless) window=0 ;;
    --night) night=(--night) ;;
    --pad)
      pads=(--pad "${2:?--pad needs a side: away, home or cpu}")
      shift
      case "${2:-}" in away|home|cpu) pads+=("$2"); shift ;; esac
      ;;
    *) args+=("$1") ;;
  esac
  shift
done
set -- ${args[@]+"${args[@]}"}
. scripts/setup.sh
korvo_setup

build=build/play
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVO_TESTS=OFF -DKORVO_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(korvo_jobs)"
tools/make_sample_disc.sh "$build/bin" "$build/bin/disc.iso"

export KORVO_DISC="$PWD/$build/bin/disc.iso"
export KORVO_STATE="${KORVO_STATE:-$PWD/$build/bin/state}"
export KORVO_FRAMES="${KORVO_FRAMES:-0}"
if [ "$window" = 1 ]; then export KORVO_WINDOW=1; else unset KORVO_WINDOW; fi
mkdir -p "$KORVO_STATE"
# Headless, the front end that the game hands over to (the second run) stops at its first
# frame, so that the parked game can be printed; in the window it goes on to its menus.
if [ "$window" != 1 ]; then
  { [ -z "${KORVO_PADS:-}" ] || cat "$KORVO_PADS"; printf '\nrun 2\n0 stop\n'; } >"$KORVO_STATE/play.pads"
  export KORVO_PADS="$KORVO_STATE/play.pads"
fi
# The match program restores the league data block parked in video memory: park a
# made-up league with an exhibition game between two clubs, played by the computer unless
# --pad gave a controller a side.
"$build/bin/mkleague" --park ${night[@]+"${night[@]}"} ${pads[@]+"${pads[@]}"}
# MAINPLAY plays the game, parks the block and hands over to KZQP_431; once a game has
# ended that way, the game of the parked block is printed.
status=0
"$build/bin/MAINPLAY" "$@" | tee "$KORVO_STATE/mainplay.log" || status=$?
if [ "$status" = 0 ] && grep -q '^Leaving for' "$KORVO_STATE/mainplay.log"; then
  echo
  echo "The parked league data block ($KORVO_STATE):"
  "$build/bin/lgread" | grep -v '^Size of the lowmem block'
fi
exit "$status"
