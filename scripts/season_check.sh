#!/usr/bin/env bash
# Plays whole seasons of the made-up league through the front end's screens, as a fan plays
# them with the buttons he presses (the schedule's "Sim entire season.", the league's
# messages answered with Cross, the league leaders, "Enter Playoffs", the bracket simulated
# to a champion), and checks each as a fan would: every club's record against its results,
# the league's wins against its losses and runs scored against runs allowed, the players'
# runs, runs allowed, wins and losses against the results; the standings' order, games
# behind and streaks; the playoff standings' labels against the divisions; the league
# leaders of every category against their qualification; every injury (a player of the club
# it names, out a day or more, over by the season's end); the awards (players of the league
# named) and the champion (the winner of the last series). One line per season: its games,
# runs a club and game, injuries, the processor time of the simulation and the champion.
#
#   scripts/season_check.sh [-b BUILD] [-g GAMES] [-s SEED]
#
#   -b BUILD  a Release build folder (default build/rel, configured and built here)
#   -g GAMES  only the seasons of this length: 14, 29 or 162 (default all three)
#   -s SEED   only this seed, 1 to 5 (default all five)
# The exit status is 1 when a season's check finds a fault (printed under its season).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/rel games="*" seed="*"
while getopts "b:g:s:" opt; do
  case "$opt" in
    b) build="$OPTARG" ;;
    g) case "$OPTARG" in 14 | 29 | 162) games="$OPTARG" ;; *) echo "season_check.sh: -g is 14, 29 or 162" >&2; exit 2 ;; esac ;;
    s) case "$OPTARG" in [1-5]) seed="$OPTARG" ;; *) echo "season_check.sh: -s is 1 to 5" >&2; exit 2 ;; esac ;;
    *) sed -n '14,19p' "$0" >&2; exit 2 ;;
  esac
done
. scripts/setup.sh
korvo_setup
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(korvo_jobs)" --target frontend_season_tests
# The bracket's console lines ("Round N Team M is C") are left out.
"$build/tests/frontend_season_tests" --gtest_also_run_disabled_tests \
  --gtest_filter="Seasons/DISABLED_SeasonCheckLong.AddsUp/G${games}_seed${seed}" --gtest_brief=1 |
  grep -v -e '^Round [0-9] Team [12] is' -e '^Running main()'
exit "${PIPESTATUS[0]}"
