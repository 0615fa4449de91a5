#!/usr/bin/env bash
# The event ledger over whole runs of the programs on a Release build: each run plays with
# KORVO_EVENTLOG=1 (docs/settings.md), and the report gives, per event number and per
# speech request, how many times each run posted and handled it, flagging every event posted
# with no handler and every event some handler waits for that no run posted.
#
#   scripts/ledger.sh [-b BIN] [-s SEED] [-j JOBS] [-o OUT] [RUN...]
#
# The runs (default all four):
#   game        a nine-inning computer game of a seed in which the home club homers
#   person      a one-inning game that scripts/ledger_person.pads plays for both clubs: the
#               bullpen opened, batters hit by hard pitches (one charges the mound), leads
#               taken at first, steals and pick-off throws (KORVO_FRAMES=21000)
#   exhibition  the front end's exhibition route (scripts/exhibition.pads through KZQP_431,
#               MAINPLAY and KZQP_431 again)
#   contest     a 10-entrant, 2-out LONGHIT contest played to its winner, controller 1
#               swinging every 31 frames; with the turns played
#   -b BIN   the bin folder of a Release build that holds disc.iso (tools/make_sample_disc.sh
#            BIN BIN/disc.iso); without it build/seeds is built and its disc made
#   -s SEED  the game's seed (and the other runs'); without it the game's seed is the first
#            from 1 up (at most 60 tried, JOBS at a time) whose game has a home run hit by
#            the home club, and the other runs take seed 1
#   -j JOBS  games played at once (default 4)
#   -o OUT   the runs' state folders, logs and reports (default /tmp/korvo-ledger):
#            OUT/RUN/log is the run's output with its debug lines, OUT/ledger.txt the report,
#            OUT/plate.txt the game's plate appearances: the batter at the plate (from the
#            scorer's statistics) and the player the announcer, the walk-up music and the
#            commentary introduced
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh

usage() { sed -n '2,30p' "$0" >&2; exit 2; }
bin="" seed="" jobs=4 out="${KORVO_LEDGER_OUT:-/tmp/korvo-ledger}"
while getopts "b:s:j:o:" opt; do
  case "$opt" in
    b) bin="$OPTARG" ;;
    s) seed="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    o) out="$OPTARG" ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(game person exhibition contest)
for r in "${runs[@]}"; do
  case "$r" in game | person | exhibition | contest) ;; *) echo "ledger.sh: unknown run '$r'" >&2; usage ;; esac
done
if [ -n "$seed" ]; then
  korvo_seed_check ledger.sh "$seed"
fi
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "ledger.sh: -j \"$jobs\" is not a number of games" >&2; exit 2; }

bin=$(korvo_release_bin ledger.sh "$bin") || exit 1
scripts=$(pwd)/scripts
mkdir -p "$out"
out=$(cd "$out" && pwd)

# Plays one run into the state folder $1 (its log: $1/log); the rest: KIND SEED.
play_run() {
  local st=$1 kind=$2 seed=$3 status=0
  rm -rf "$st"
  mkdir -p "$st"
  export KORVO_DISC="$bin/disc.iso" KORVO_STATE="$st" KORVO_REALTIME=0 KORVO_SEED="$seed"
  export KORVO_EVENTLOG=1 KORVO_LOG="$st/log" KORVO_FRAMES=0
  unset KORVO_WINDOW KORVO_FRAMEDUMP KORVO_AUDIO
  : >"$st/log"
  case "$kind" in
    game)
      # The front end that the game hands over to (the second run) stops at its first frame.
      printf 'run 2\n0 stop\n' >"$st/pads"
      "$bin/mkleague" --park >/dev/null
      (cd "$bin" && KORVO_PADS="$st/pads" ./MAINPLAY) >>"$st/log" 2>&1 || status=$?
      ;;
    person)
      { cat "$scripts/ledger_person.pads"; printf '\nrun 2\n0 stop\n'; } >"$st/pads"
      "$bin/mkleague" --park --innings 1 --pad home away >/dev/null
      (cd "$bin" && KORVO_PADS="$st/pads" KORVO_FRAMES=21000 ./MAINPLAY) >>"$st/log" 2>&1 || status=$?
      ;;
    exhibition)
      (cd "$bin" && KORVO_PADS="$scripts/exhibition.pads" ./KZQP_431) >>"$st/log" 2>&1 || status=$?
      ;;
    contest)
      # Controller 1 swings every 31 frames, whatever comes; once the end menu ("Quit")
      # shows, the contest has its winner and the run ends.
      {
        echo "0 plug 0 digital"
        for ((f = 400; f < 200000; f += 31)); do echo "$f buttons 0 cross"; echo "$((f + 2)) buttons 0 none"; done
        echo "0 await Quit"
        echo "0 stop"
      } >"$st/pads"
      "$bin/mkleague" --park --contest 10 --outs 2 >/dev/null
      (cd "$bin" && KORVO_PADS="$st/pads" ./LONGHIT) >>"$st/log" 2>&1 || status=$?
      ;;
  esac
  echo "$status" >"$st/status"
}
export -f play_run
export bin scripts

# A game has a home run by the home club: an event 66 (home run awarded) in a bottom half
# (the last event 14 before it said 0 for the top-half flag).
home_homer() {
  awk '$1 == "Event" && $3 == 14 { top = ($5 ~ /^1}?$/) } $1 == "Event" && $3 == 66 && !top { found = 1 } END { exit !found }' "$1"
}

for r in "${runs[@]}"; do
  [ "$r" = game ] && continue
  play_run "$out/$r" "$r" "${seed:-1}" &
done
if printf '%s\n' "${runs[@]}" | grep -qx game; then
  if [ -n "$seed" ]; then
    play_run "$out/game" game "$seed"
  else
    found="" first=1
    while [ -z "$found" ] && [ "$first" -le 60 ]; do
      last=$((first + jobs - 1))
      [ "$last" -le 60 ] || last=60
      for ((s = first; s <= last; ++s)); do play_run "$out/seed-$s" game "$s" & done
      for ((s = first; s <= last; ++s)); do
        while [ ! -f "$out/seed-$s/status" ]; do sleep 1; done
        if [ -z "$found" ] && [ "$(cat "$out/seed-$s/status")" = 0 ] && home_homer "$out/seed-$s/log"; then found=$s; fi
      done
      first=$((last + 1))
    done
    [ -n "$found" ] || { echo "ledger.sh: no seed from 1 to 60 has a home run by the home club" >&2; exit 1; }
    rm -rf "$out/game"
    mv "$out/seed-$found" "$out/game"
    rm -rf "$out"/seed-*
    echo "game: seed $found (the first from 1 whose home club homers)" >"$out/game/seed"
  fi
fi
wait
[ -f "$out/game/seed" ] || { [ -d "$out/game" ] && echo "game: seed ${seed:-}" >"$out/game/seed"; }

for r in "${runs[@]}"; do
  st=$(cat "$out/$r/status")
  [ "$st" = 0 ] || echo "ledger.sh: the $r run ended with status $st (its log: $out/$r/log)" >&2
done

python3 "$scripts/ledger_report.py" "$out" "${runs[@]}" | tee "$out/ledger.txt"
