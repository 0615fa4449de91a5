#!/usr/bin/env bash
# How a side at the controller bats and pitches against the computer, as scripts/seeds.sh
# shows computer games: plays one short game per seed on a Release build for each kind of
# controller player and prints, per kind, how the games ended and each side's line: R, H,
# HR, BB and SO per game, AVG/OBP/SLG over the games that finished. A game the controller
# ends with Restart on the post-game report books nothing (its replay is booked in its place):
# it is counted apart and left out of the lines.
#
#   scripts/pad_bench.sh [-b BIN] [-j JOBS] [-i INNINGS] [-n SEEDS] [-p SIDES] [-k KINDS] [-c CLUBS]
#
#   -b BIN      the bin folder of a Release build with disc.iso and SEEPLAY (default: build
#               build/seeds as scripts/seed_scan.sh does)
#   -j JOBS     games at once (default: the cores)
#   -i INNINGS  innings a game (default 3)
#   -n SEEDS    seeds 1 to SEEDS for each kind and side (default 40)
#   -p SIDES    the controller's sides: "home away" (default), or "both": two controllers,
#               both played by the kind (only "seeing" is a fair pair)
#   -k KINDS    from "seeing person blind" (default all three):
#               seeing  SEEPLAY: the seeing player of testplay/seeing_player.h plays the side
#                       (it sees the ball and the players, reacts after 150-250 ms)
#               person  a person-like KORVO_PADS script with random timing: rounds of 4 to
#                       7 s (120-210 frames at the game's 30 frames a second), a pitch kind
#                       chosen at random, an aim direction, Cross held 12 to 70 frames, about
#                       a third of the rounds taken (no Cross)
#               blind   the sample script of scripts/home_side_pads.sh
#   -c CLUBS    the clubs by number, "AWAY HOME" as mkleague takes them (default mkleague's
#               own, "1 0"); "0 1" swaps them, to tell a club's batting from a side's
# A game still running after 600 s of wall time is stopped and counted as not finished.
# Each game's state folder is kept in ${KORVO_PADBENCH_STATE:-/tmp/korvo-pad-bench}, with its log and
# totals; its memory images (about 12 MB a game) are removed once the totals are read.
set -euo pipefail
cd "$(dirname "$0")/.."

bin="" jobs=$(nproc) innings=3 count=40 sides="home away" kinds="seeing person blind" clubs=""
while getopts "b:j:i:n:p:k:c:" opt; do
  case "$opt" in
    b) bin="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    i) innings="$OPTARG" ;;
    n) count="$OPTARG" ;;
    p) sides="$OPTARG" ;;
    k) kinds="$OPTARG" ;;
    c) clubs="$OPTARG" ;;
    *) sed -n '9,29p' "$0" >&2; exit 2 ;;
  esac
done
[[ "$count" =~ ^[1-9][0-9]*$ ]] || { echo "pad_bench.sh: -n \"$count\" is not a number of seeds" >&2; exit 2; }
[[ "$innings" =~ ^[1-9]$ ]] || { echo "pad_bench.sh: -i \"$innings\" is not 1 to 9 innings" >&2; exit 2; }
for k in $kinds; do
  case "$k" in seeing|person|blind) ;; *) echo "pad_bench.sh: -k \"$k\" is not one of seeing, person, blind" >&2; exit 2 ;; esac
done
[ -n "${kinds// }" ] || { echo "pad_bench.sh: -k names no kind" >&2; exit 2; }
for s in $sides; do
  case "$s" in home|away|both) ;; *) echo "pad_bench.sh: -p \"$s\" is not home, away or both" >&2; exit 2 ;; esac
done
[[ -z "$clubs" || "$clubs" =~ ^[0-9]+\ [0-9]+$ ]] || { echo "pad_bench.sh: -c \"$clubs\" is not two club numbers" >&2; exit 2; }
if [ -z "$bin" ]; then
  . scripts/setup.sh
  bin=$(korvo_seeds_build)
fi
bin=$(cd "$bin" && pwd)
[ -f "$bin/disc.iso" ] && [ -x "$bin/SEEPLAY" ] || { echo "pad_bench.sh: no disc.iso or SEEPLAY in $bin" >&2; exit 1; }
states="${KORVO_PADBENCH_STATE:-/tmp/korvo-pad-bench}"
rm -rf "$states"
mkdir -p "$states"

# A person-like script for one pad (seeded, so a seed plays the same game again).
person_pads() {
  python3 - "$1" "$2" <<'EOF'
import random, sys
pad, seed = int(sys.argv[1]), int(sys.argv[2])
r = random.Random(seed * 7919 + pad)
print("0 plug %d digital" % pad)
print("0 tap 1 on\n0 plug 4 digital\n0 plug 5 digital" if pad == 0 else "")
t = 200
while t < 400000:
    length = r.randint(120, 210)
    kind = r.choice(["cross", "square", "triangle", "circle"])
    aim = r.choice(["", "up", "down", "left", "right", "up left", "down right"])
    print("%d buttons %d %s" % (t, pad, kind))
    print("%d buttons %d none" % (t + 2, pad))
    if r.random() > 1 / 3:
        at = t + r.randint(20, 60)
        print("%d buttons %d cross %s" % (at, pad, aim))
        print("%d buttons %d none" % (at + r.randint(12, 70), pad))
    print("%d buttons 5 triangle\n%d buttons 5 none" % (t + length - 40, t + length - 38))
    print("%d buttons 4 up\n%d buttons 4 none" % (t + length - 10, t + length - 8))
    t += length
EOF
}

# Plays one game: kind, side, seed.
play_one() {
  local kind=$1 side=$2 seed=$3 st="$states/$1-$2-$3" status=0 prog=MAINPLAY park
  mkdir -p "$st"
  park="--pad $side"
  [ "$side" != both ] || park="--pad home away"
  export KORVO_DISC="$bin/disc.iso" KORVO_STATE="$st" KORVO_FRAMES=0 KORVO_REALTIME=0 KORVO_SEED="$seed"
  unset KORVO_PADS
  case "$kind" in
    seeing) prog=SEEPLAY ;;
    person) person_pads 0 "$seed" >"$st/pads.txt"
            [ "$side" != both ] || person_pads 4 "$seed" >>"$st/pads.txt"
            export KORVO_PADS="$st/pads.txt" ;;
    blind) scripts/home_side_pads.sh 0 300000 >"$st/pads.txt"
           [ "$side" != both ] || scripts/home_side_pads.sh 4 300000 >>"$st/pads.txt"
           export KORVO_PADS="$st/pads.txt" ;;
  esac
  # The front end the game hands over to runs for ever: its run (the second) stops at once.
  { [ -z "${KORVO_PADS:-}" ] || cat "$KORVO_PADS"; printf '\nrun 2\n0 stop\n'; } >"$st/game.pads"
  export KORVO_PADS="$st/game.pads"
  "$bin/mkleague" --park --innings "$innings" $park $clubs >/dev/null
  timeout 600 "$bin/$prog" >"$st/log" 2>&1 || status=$?
  # Restart on the post-game report plays the game again and books the replay in its place,
  # so the parked block holds no game: it is counted apart, with no totals.
  if [ "$status" = 0 ] && grep -q '^Leaving for .*MAINPLAY' "$st/log"; then
    touch "$st/restarted"
  elif [ "$status" = 0 ] && grep -q '^Leaving for' "$st/log"; then
    "$bin/lgread" --totals >"$st/totals" 2>/dev/null || true
  fi
  rm -f "$st"/*.bin
}
export -f play_one person_pads
export bin states innings clubs

for kind in $kinds; do
  for side in $sides; do
    for ((s = 1; s <= count; s++)); do echo "$kind $side $s"; done
  done
done | xargs -P "$jobs" -L 1 bash -c 'play_one "$0" "$1" "$2"'

# The lines: for each kind and side, the controller's side ("pad") and the computer's ("cpu").
for kind in $kinds; do
  for side in $sides; do
    # No game restarted: ls finds nothing and fails, which pipefail would make the script's end.
    restarted=$( { ls "$states/$kind-$side-"*/restarted 2>/dev/null || true; } | wc -l)
    { cat "$states/$kind-$side-"*/totals 2>/dev/null || true; } | awk -v kind="$kind" -v side="$side" -v n="$count" -v restarted="$restarted" '
      /^away-home/ {
        games++
        for (k = 2; k < NF; k += 2) { split($(k + 1), v, "-"); a[$k] += v[1]; h[$k] += v[2] }
        split($3, r, "-")
        if (side == "home" && r[2] > r[1]) won++
        if (side == "away" && r[1] > r[2]) won++
        if (side == "home" ? r[2] > 0 : r[1] > 0) scored++
      }
      function line(who, t) {
        ab = t["AB"]; pa = ab + t["BB"] + t["HBP"] + t["SF"]
        tb = t["H"] + t["2B"] + 2 * t["3B"] + 3 * t["HR"]
        printf "  %-4s R %5.2f  H %5.2f  HR %4.2f  BB %4.2f  SO %5.2f  per game   AVG %.3f  OBP %.3f  SLG %.3f\n", who,
          t["R"] / games, t["H"] / games, t["HR"] / games, t["BB"] / games, t["SO"] / games,
          ab ? t["H"] / ab : 0, pa ? (t["H"] + t["BB"] + t["HBP"]) / pa : 0, ab ? tb / ab : 0
      }
      END {
        printf "%s at %s: %d of %d games finished", kind, side, games + restarted, n
        if (restarted) printf ", %d of them ended by Restart on the post-game report (left out below)", restarted
        if (side != "both") printf ", the controller side won %d and scored in %d", won, scored
        printf "\n"
        if (!games) exit
        if (side == "home") { line("pad", h); line("cpu", a) }
        else if (side == "away") { line("pad", a); line("cpu", h) }
        else { line("away", a); line("home", h) }
      }'
  done
done
