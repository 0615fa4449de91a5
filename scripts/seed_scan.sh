#!/usr/bin/env bash
# Plays one short MAINPLAY game per seed on a Release build, parked and played the way the
# whole-game tests build theirs, and prints one line per seed, shortest game first: the game
# time, the pitches thrown, the final score and innings, whether the books agree, the walks
# each side's pitchers gave, how many pitchers each side used and, heard, how far the
# quietest bat crack stands over the 50 ms before it. A game a controller ends with Restart
# on the post-game report books nothing (its replay is booked in its place), so it is listed
# and counted apart. It is the tool for picking the tests' seeds again when a change moves
# every seeded game.
#
#   scripts/seed_scan.sh [-b BIN] [-j JOBS] [-i INNINGS] [-p SIDES] [-w] [-x PADS] [-H] [-t SECONDS] SEED...
#
#   -b BIN      the bin folder of a Release build that holds disc.iso (made by
#               tools/make_sample_disc.sh BIN BIN/disc.iso); without it build/seeds is built
#               in Release and its sample disc made
#   -j JOBS     games played at once (default 3)
#   -i INNINGS  innings of the parked exhibition (default 1)
#   -p SIDES    the sides controllers play: home, away or both, from the sample script of
#               scripts/home_side_pads.sh (pad 0; with both, pad 0 home and pad 4 away)
#   -w          with -p both: the away pad throws every pitch wide ("walk")
#   -x PADS     the controllers play this KORVO_PADS script instead (-p still names their sides)
#   -H          heard (KORVO_AUDIO): every bat crack (gamefx sounds 0, 1, 2, 3 and 5) against
#               the 50 ms before it, as mean squares of 2,400 mono frames
#   -t SECONDS  a game still running after this much wall time is stopped and reported
#               (default 300: a Release game takes seconds, but a script that leaves a menu
#               open leaves the game paused, and a paused game never stalls)
# Each game's state folder (parked block, MAINPLAY's output in log) is kept in
# ${KORVO_SEEDS_STATE:-/tmp/korvo-seed-scan}/<seed>; a heard game's WAV is removed once measured.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh

bin="" jobs=3 innings=1 sides="" walk="" padsFile="" heard="" limit=300
while getopts "b:j:i:p:wx:Ht:" opt; do
  case "$opt" in
    b) bin="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    i) innings="$OPTARG" ;;
    p) sides="$OPTARG" ;;
    w) walk=walk ;;
    x) padsFile=$(cd "$(dirname "$OPTARG")" && pwd)/$(basename "$OPTARG") ;;
    H) heard=1 ;;
    t) limit="$OPTARG" ;;
    *) sed -n '11,26p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || { sed -n '11,26p' "$0" >&2; exit 2; }
for s in "${seeds[@]}"; do
  korvo_seed_check seed_scan.sh "$s"
done
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "seed_scan.sh: -j \"$jobs\" is not a number of games" >&2; exit 2; }
[[ "$limit" =~ ^[1-9][0-9]*$ ]] || { echo "seed_scan.sh: -t \"$limit\" is not a number of seconds" >&2; exit 2; }
[[ "$innings" =~ ^[1-9]$ ]] || { echo "seed_scan.sh: -i \"$innings\" is not 1 to 9 innings" >&2; exit 2; }
case "$sides" in
  "") park="" ;;
  home | away) park="--pad $sides" ;;
  both) park="--pad home away" ;;
  *) echo "seed_scan.sh: -p \"$sides\" is not home, away or both" >&2; exit 2 ;;
esac
[ -z "$padsFile" ] || [ -f "$padsFile" ] || { echo "seed_scan.sh: no pads script $padsFile" >&2; exit 2; }

bin=$(korvo_release_bin seed_scan.sh "$bin") || exit 1
states="${KORVO_SEEDS_STATE:-/tmp/korvo-seed-scan}"
mkdir -p "$states"

# The controllers' script, as the tests write it.
pads=""
if [ -n "$padsFile" ]; then
  pads="$padsFile"
elif [ -n "$sides" ]; then
  pads="$states/pads.txt"
  scripts/home_side_pads.sh 0 300000 >"$pads"
  [ "$sides" != both ] || scripts/home_side_pads.sh 4 300000 $walk >>"$pads"
fi

# The quietest bat crack of a heard game: "<dB> <cracks>" (a WAV of 16-bit stereo frames
# after a 44-byte header, its cue list beside it).
crack_margin() {
  python3 - "$1" <<'EOF'
import math, struct, sys
wav = sys.argv[1]
with open(wav, "rb") as f:
    data = f.read()
frames = (len(data) - 44) // 4
def ms(a, b):
    a, b = max(a, 0), min(b, frames)
    if b <= a:
        return 0.0
    s = struct.unpack_from("<%dh" % (2 * (b - a)), data, 44 + 4 * a)
    return sum((0.5 * (s[i] + s[i + 1])) ** 2 for i in range(0, len(s), 2)) / (b - a)
db = lambda m: 10 * math.log10(max(m, 1e-9) / 32768.0 ** 2)
worst, cracks = None, 0
for line in open(wav + ".cue"):
    w = line.split()
    if len(w) >= 5 and w[1] == "start" and w[3] == "gamefx" and w[4] in ("0", "1", "2", "3", "5"):
        at = int(w[0])
        d = db(ms(at, at + 2400)) - db(ms(at - 2400, at))
        worst = d if worst is None else min(worst, d)
        cracks += 1
print("%.2f %d" % (worst if worst is not None else float("nan"), cracks))
EOF
}

# Plays one seed and writes its line to <state>/line.
play_one() {
  local seed=$1 st="$states/$1" status=0 audio=()
  rm -rf "$st"
  mkdir -p "$st"
  export KORVO_DISC="$bin/disc.iso" KORVO_STATE="$st" KORVO_FRAMES=0 KORVO_REALTIME=0 KORVO_SEED="$seed"
  # The controllers' script, and the front end that the game hands over to (the second
  # run) stops at its first frame.
  { [ -z "$pads" ] || cat "$pads"; printf '\nrun 2\n0 stop\n'; } >"$st/game.pads"
  export KORVO_PADS="$st/game.pads"
  [ -z "$heard" ] || audio=(env KORVO_AUDIO="$st/game.wav")
  "$bin/mkleague" --park --innings "$innings" $park >/dev/null
  "${audio[@]}" timeout "$limit" "$bin/MAINPLAY" >"$st/log" 2>&1 || status=$?
  [ "$status" != 124 ] || echo "still running after $limit s of wall time, stopped" >>"$st/log"
  if [ "$status" != 0 ] || ! grep -q '^Leaving for' "$st/log"; then
    echo "99999 seed $seed: stopped (status $status): $(grep -m1 -E 'cannot go on|assert|Halt' "$st/log" || tail -n1 "$st/log")" >"$st/line"
    rm -f "$st/game.wav"
    return
  fi
  local time pitches totals books="books agree" used crack=""
  time=$(sed -n 's/^Leaving for .* after \([0-9.]*\) s of game time.*/\1/p' "$st/log")
  pitches=$(sed -n 's/^Pitches thrown: //p' "$st/log")
  # Restart on the post-game report plays the game again from its start and books the replay
  # in its place, so the parked block holds no game: its line is no 0-0 game of 0 innings.
  if grep -q '^Leaving for .*MAINPLAY' "$st/log"; then
    echo "$time seed $seed: $time s, $pitches pitches, ended by Restart on the post-game report (not booked)" >"$st/line"
    rm -f "$st/game.wav"
    return
  fi
  totals=$("$bin/lgread" --totals --check 2>&1) || books="BOOKS DISAGREE"
  # Pitchers with a line in each side's pitching table (away first).
  # Pitchers with a line in each side's pitching table (away first).
  used=$("$bin/lgread" | awk '/ pitching  *IP / { n++; on = 1; next } on && NF == 0 { on = 0 } on { c[n]++ }
    END { printf "pitchers %d-%d", c[1], c[2] }')
  if [ -n "$heard" ]; then
    set -- $(crack_margin "$st/game.wav")
    crack=", quietest crack $1 dB of $2"
    rm -f "$st/game.wav"
  fi
  echo "$time seed $seed: $time s, $pitches pitches, $(awk '/^away-home/ { print "R", $3 }' <<<"$totals") in \
$(awk '/^game/ { print $NF }' <<<"$totals") inn., $books, walks given $(awk '/^away-home/ { for (k = 2; k < NF; k++) if ($k == "BB") { split($(k + 1), b, "-"); print b[2] "-" b[1] } }' <<<"$totals"), \
$used$crack" >"$st/line"
}
export -f play_one crack_margin
export bin states innings park pads heard limit
printf '%s\n' "${seeds[@]}" | xargs -P "$jobs" -I{} bash -c 'play_one {}'

for seed in "${seeds[@]}"; do cat "$states/$seed/line"; done | sort -n -k1,1 | cut -d' ' -f2-
restarted=$(for seed in "${seeds[@]}"; do cat "$states/$seed/line"; done | grep -c 'ended by Restart' || true)
[ "$restarted" = 0 ] || echo "$restarted of ${#seeds[@]} games ended by Restart on the post-game report, apart from the others"
