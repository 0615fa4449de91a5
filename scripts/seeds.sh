#!/usr/bin/env bash
# Plays one whole MAINPLAY game per seed on a Release build and reports them: how each run
# ended, the line score, the game's totals and the check of its books (lgread --totals
# --check), then how many games finished, the mean totals per finished game and the league
# line a fan reads: per club and game R, H, 2B, 3B, HR, BB, HBP, SO and SB; AVG, OBP and SLG;
# strikeouts and walks per plate appearance (K%, BB%); pitches per plate appearance; the
# share of games that went to extra innings; the fielders' dives and leaps per game.
#
#   scripts/seeds.sh [-b BIN] [-j JOBS] [SEED...]        (default seeds 1 to 20)
#
#   -b BIN   the bin folder of a Release build that already holds disc.iso (made by
#            tools/make_sample_disc.sh BIN BIN/disc.iso); without it build/seeds is built
#            in Release and its sample disc made
#   -j JOBS  games played at once (default 4)
# Each game's state folder (parked block, MAINPLAY's output in log) is kept in
# ${KORVO_SEEDS_STATE:-/tmp/korvo-seeds}/<seed>.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh

bin="" jobs=4
while getopts "b:j:" opt; do
  case "$opt" in
    b) bin="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    *) sed -n '2,13p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=($(seq 1 20))
# A seed names a state folder and reaches KORVO_SEED: decimal numbers only.
for s in "${seeds[@]}"; do
  korvo_seed_check seeds.sh "$s"
done
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "seeds.sh: -j \"$jobs\" is not a number of games" >&2; exit 2; }

bin=$(korvo_release_bin seeds.sh "$bin") || exit 1
states="${KORVO_SEEDS_STATE:-/tmp/korvo-seeds}"

# Plays one seed and writes its report to <state>/report.
play_one() {
  local seed=$1 st="$states/$1" status=0
  rm -rf "$st"
  mkdir -p "$st"
  # The front end that the game hands over to (the second run) stops at its first frame.
  printf 'run 2\n0 stop\n' >"$st/stop.pads"
  export KORVO_DISC="$bin/disc.iso" KORVO_STATE="$st" KORVO_FRAMES=0 KORVO_REALTIME=0 KORVO_SEED="$seed"
  export KORVO_PADS="$st/stop.pads"
  "$bin/mkleague" --park >/dev/null
  "$bin/MAINPLAY" >"$st/log" 2>&1 || status=$?
  {
    if [ "$status" = 0 ] && grep -q '^Leaving for' "$st/log"; then
      echo "seed $seed: $(grep -m1 '^Leaving for' "$st/log")"
      grep -m1 '^Pitches thrown:' "$st/log" || true
      grep -m1 '^Dives and leaps:' "$st/log" || true
      "$bin/lgread" | grep -v '^Size of the lowmem block' | awk 'NF == 0 { exit } { print }'
      "$bin/lgread" --totals --check | grep -v '^Size of the lowmem block' || true
    else
      echo "seed $seed: stopped (status $status): $(grep -m1 -E 'cannot go on|assert|Halt' "$st/log" || tail -n1 "$st/log")"
    fi
  } >"$st/report"
}
export -f play_one
export bin states
printf '%s\n' "${seeds[@]}" | xargs -P "$jobs" -I{} bash -c 'play_one {}'

for seed in "${seeds[@]}"; do
  cat "$states/$seed/report"
  echo
done
for seed in "${seeds[@]}"; do cat "$states/$seed/report"; done | awk '
  /^seed / { games++; pitches = "" }
  /^Pitches thrown: / { pitches = $3 }
  /^Dives and leaps: / { dives += $4; leaps += $5 }
  /^game / {
    finished++
    for (i = 2; i < NF; i += 2) { sum[$i] += $(i + 1); if (!(($i) in seen)) { seen[$i] = 1; order[++n] = $i } }
    if (pitches != "") { pitched += pitches; pitchedPa += $0 ~ / PA / ? field($0, "PA") : 0 }
    if (field($0, "INN") > 9) extra++
  }
  /^books:$/ { disagree++ }
  function field(line, name,   k, f, m) {
    m = split(line, f, " ")
    for (k = 1; k < m; k++) if (f[k] == name) return f[k + 1]
    return 0
  }
  END {
    printf "%d of %d games finished", finished, games
    if (disagree) printf "; the books of %d disagree", disagree
    printf "\n"
    if (!finished) exit
    printf "mean per finished game (both sides):"
    for (k = 1; k <= n; k++) printf "  %s %.1f", order[k], sum[order[k]] / finished
    printf "\n"
    clubGames = 2 * finished
    printf "per club and game:"
    split("R H 2B 3B HR BB HBP SO SB", kinds, " ")
    for (k = 1; k <= 9; k++) printf "  %s %.2f", kinds[k], sum[kinds[k]] / clubGames
    printf "\n"
    ab = sum["AB"]; pa = sum["PA"]
    chances = ab + sum["BB"] + sum["HBP"] + sum["SF"]
    printf "AVG %.3f  OBP %.3f  SLG %.3f  K%% %.1f  BB%% %.1f\n",
      ab ? sum["H"] / ab : 0, chances ? (sum["H"] + sum["BB"] + sum["HBP"]) / chances : 0,
      ab ? (sum["H"] + sum["2B"] + 2 * sum["3B"] + 3 * sum["HR"]) / ab : 0,
      pa ? 100 * sum["SO"] / pa : 0, pa ? 100 * sum["BB"] / pa : 0
    printf "pitches per plate appearance %.2f  extra innings in %.0f%% of games\n",
      pitchedPa ? pitched / pitchedPa : 0, 100 * extra / finished
    printf "fielders dive %.2f and leap %.2f times a game\n", dives / games, leaps / games
  }'
