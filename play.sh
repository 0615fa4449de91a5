#!/usr/bin/env bash
# Builds the programs, makes the sample disc and plays a ball game on it.
#   ./play.sh [--headless] [--innings N] [--night] [--pad SIDE [SIDE]]
#   With no game option the console's way: KZQP_431 boots cold. In a window the player drives
#   the front end to a game; headless, scripts/exhibition.pads (or KORVO_PADS) plays a
#   computer-only exhibition through it, MAINPLAY plays the game and hands back to KZQP_431,
#   which stops at its warm top menu, and the parked game is printed.
#   With a game option the game is parked by mkleague and MAINPLAY plays it directly.
#   ./play.sh [--headless] --contest N [--outs K] [--night]
#   ./play.sh [--headless] --season [--innings N] [CLUB]
#   ./play.sh --help
#   KORVO_FRAMES bounds the run (default 0: play until the game ends and the front end takes over).
#   Where there is a display (DISPLAY or WAYLAND_DISPLAY set) the game plays in a window
#   (KORVO_WINDOW=1: the keyboard and game controllers are the pads); --headless, or no
#   display, plays it without one. --innings N (1 to 9) plays a game of N innings. --pad SIDE
#   [SIDE] gives controller 1 (and controller 2) a side: away, home or cpu (headless, the
#   controllers' buttons come from the KORVO_PADS script; scripts/home_side_pads.sh writes an
#   example). --night plays the game under the lights. --contest N plays a home-run contest
#   of the N (1 to 10) best home-run hitters instead (LONGHIT), all on controller 1, with K
#   outs a turn (--outs, 2 to 20, even; default 2), under the lights with --night; headless, its batters swing only at the
#   presses of a KORVO_PADS script, and without one it stops at once (status 2). --season parks a new 14-game season of
#   one user on CLUB (0 to 29, default 0) and starts KZQP_431 warm on it: its schedule opens.
#   Headless, scripts/season.pads (or KORVO_PADS) plays the season through the screens: the
#   first game launched (the computer plays it), the rest simulated, the standings, leaders
#   and awards, then the playoffs simulated to a champion. The sample disc is made again only
#   when the programs, the tools or the script that make it changed.
set -euo pipefail
cd "$(dirname "$0")"
window=0
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && window=1
pads=()
night=()
innings=()
boot=1
contest=()
season=()
club=()
help=0
# The usage, on standard error with status 2 after a wrong call; asked for (--help, -h), on
# standard output with status 0.
usage_text() {
  echo "usage: ./play.sh [--headless] [--innings N] [--night] [--pad away|home|cpu [away|home|cpu]]"
  echo "       ./play.sh [--headless] --contest N [--outs K] [--night]   (headless: KORVO_PADS=script that swings)"
  echo "       ./play.sh [--headless] --season [--innings N] [CLUB]"
  echo "       ./play.sh --help"
}
usage() {
  usage_text >&2
  exit 2
}
# Each option is taken once: a second one would silently win over the first.
seen=" "
once() {
  case "$seen" in *" $1 "*) echo "play.sh: $1 is given twice" >&2; usage ;; esac
  seen="$seen$1 "
}
# An option's value that is missing or out of its range: named, then the usage.
bad_value() {
  if [ -z "$2" ]; then echo "play.sh: $1 needs $3" >&2; else echo "play.sh: $1 '$2' is not $3" >&2; fi
  usage
}
# A club is a word of its own, wherever it stands among the options.
club_word() {
  case "$1" in
    [0-9]|[12][0-9]) [ ${#club[@]} -eq 0 ] || { echo "play.sh: the club is given twice" >&2; usage; }
      club=("$1") ;;
    *) bad_value "--season's club" "$1" "a club from 0 to 29" ;;
  esac
}
while [ $# -gt 0 ]; do
  case "$1" in
    --help|-h) once --help ;;
    --*) once "$1" ;;
  esac
  case "$1" in
    --help|-h) help=1 ;;
    --headless) window=0 ;;
    --night) night=(--night); boot=0 ;;
    --innings)
      case "${2:-}" in
        [1-9]) innings=(--innings "$2"); boot=0; shift ;;
        *) bad_value --innings "${2:-}" "a number of innings from 1 to 9" ;;
      esac
      ;;
    --contest)
      case "${2:-}" in
        [1-9]|10) contest+=(--contest "$2"); shift ;;
        *) bad_value --contest "${2:-}" "a number of entrants from 1 to 10" ;;
      esac
      ;;
    --outs)
      case "${2:-}" in
        2|4|6|8|10|12|14|16|18|20) contest+=(--outs "$2"); shift ;;
        *) bad_value --outs "${2:-}" "an even number of outs from 2 to 20" ;;
      esac
      ;;
    --season) season=(--season) ;;
    --pad)
      case "${2:-}" in
        away|home|cpu) pads=(--pad "$2") ;;
        *) bad_value --pad "${2:-}" "a side: away, home or cpu" ;;
      esac
      boot=0
      shift
      case "${2:-}" in
        away|home|cpu) pads+=("$2"); shift ;;
        ''|--*) ;;
        *) bad_value "--pad's second side" "$2" "a side: away, home or cpu" ;;
      esac
      ;;
    [0-9]*) club_word "$1" ;;
    *) echo "play.sh: unknown argument '$1'" >&2; usage ;;
  esac
  shift
done
# The usage asked for, once every word was read: a word it cannot take is refused as anywhere.
if [ "$help" = 1 ]; then
  usage_text
  exit 0
fi
if [ ${#club[@]} -gt 0 ] && [ ${#season[@]} -eq 0 ]; then
  echo "play.sh: a club ('${club[0]}') goes with --season" >&2
  usage
fi
if [ ${#season[@]} -gt 0 ] && { [ ${#contest[@]} -gt 0 ] || [ ${#pads[@]} -gt 0 ] || [ ${#night[@]} -gt 0 ]; }; then
  echo "play.sh: --season goes only with --headless and --innings" >&2
  usage
fi
if [ ${#contest[@]} -gt 0 ]; then
  case " ${contest[*]} " in *" --contest "*) ;; *) echo "play.sh: --outs goes with --contest" >&2; usage ;; esac
  # The contest is parked by mkleague's --contest, which takes the lights but neither a
  # game's innings nor a controller side (its batters are all on controller 1).
  if [ ${#innings[@]} -gt 0 ] || [ ${#pads[@]} -gt 0 ]; then
    echo "play.sh: --contest goes only with --headless, --outs and --night" >&2
    usage
  fi
fi
if [ ${#contest[@]} -gt 0 ] && [ "$window" != 1 ] && [ -z "${KORVO_PADS:-}" ]; then
  echo "play.sh: the home-run contest needs a controller script (KORVO_PADS) to be played headless" >&2
  usage
fi
. scripts/setup.sh
korvo_setup

build=build/play
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVO_TESTS=OFF -DKORVO_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(korvo_jobs)"
# The disc is made again only when what it is made of changed: the programs and tools in the
# bin folder, the script, the tuning file a test may name, and whether ffmpeg (the movies) and
# espeak-ng (the speech) are there. The stamp beside disc.iso holds their checksums.
disc_stamp() {
  (
    cd "$build/bin"
    find . -maxdepth 1 -type f ! -name 'disc.iso*' -perm -u+x -print0 | sort -z | xargs -0 sha256sum
    sha256sum "$OLDPWD/tools/make_sample_disc.sh" | cut -d' ' -f1
    [ -n "${KORVO_SOUND_TUNING:-}" ] && sha256sum "$KORVO_SOUND_TUNING" | cut -d' ' -f1
    command -v ffmpeg || echo "no ffmpeg"
    command -v espeak-ng || echo "no espeak-ng"
  ) | sha256sum | cut -d' ' -f1
}
stamp=$(disc_stamp)
if [ -f "$build/bin/disc.iso" ] && [ "$(cat "$build/bin/disc.iso.stamp" 2>/dev/null)" = "$stamp" ]; then
  echo "sample disc: $build/bin/disc.iso (up to date)"
else
  rm -f "$build/bin/disc.iso.stamp"
  tools/make_sample_disc.sh "$build/bin" "$build/bin/disc.iso"
  echo "$stamp" > "$build/bin/disc.iso.stamp"
fi

export KORVO_DISC="$PWD/$build/bin/disc.iso"
export KORVO_STATE="${KORVO_STATE:-$PWD/$build/bin/state}"
export KORVO_FRAMES="${KORVO_FRAMES:-0}"
if [ "$window" = 1 ]; then export KORVO_WINDOW=1; else unset KORVO_WINDOW; fi
mkdir -p "$KORVO_STATE"
# The home-run contest: park it, play it in LONGHIT, which hands the block back to KZQP_431
# (headless, that front end stops at its first frame).
if [ ${#contest[@]} -gt 0 ]; then
  if [ "$window" != 1 ]; then
    { [ -z "${KORVO_PADS:-}" ] || cat "$KORVO_PADS"; printf '\nrun 2\n0 stop\n'; } >"$KORVO_STATE/play.pads"
    export KORVO_PADS="$KORVO_STATE/play.pads"
  fi
  "$build/bin/mkleague" --park "${contest[@]}" ${night[@]+"${night[@]}"}
  status=0
  export KORVO_LOG="$KORVO_STATE/longhit.log"
  : > "$KORVO_LOG"
  "$build/bin/LONGHIT" | tee -a "$KORVO_LOG" || status=$?
  exit "$status"
fi
status=0
export KORVO_LOG="$KORVO_STATE/mainplay.log"
: > "$KORVO_LOG"
# A new season: parked as the season menus leave it, KZQP_431 started warm opens its
# schedule. Headless, the season script plays it through to a champion.
if [ ${#season[@]} -gt 0 ]; then
  if [ "$window" != 1 ]; then
    export KORVO_PADS="${KORVO_PADS:-$PWD/scripts/season.pads}"
  fi
  "$build/bin/mkleague" --park --season ${innings[@]+"${innings[@]}"} ${club[@]+"${club[@]}"}
  (cd "$build/bin" && ./KZQP_431 warmboot) | tee -a "$KORVO_LOG" || status=$?
  # The front end prints the champion itself as the playoffs end; only a season left without
  # one is said here.
  if [ "$status" = 0 ] && ! grep -q '^Champions: ' "$KORVO_LOG"; then
    echo "The season has no champion yet (its log: $KORVO_LOG)."
  fi
  exit "$status"
fi
if [ "$boot" = 1 ]; then
  # The console's boot: KZQP_431 cold, its own start-up and menus. Headless, the pad script
  # plays an exhibition through them and stops the warm front end at its top menu.
  if [ "$window" != 1 ]; then
    export KORVO_PADS="${KORVO_PADS:-$PWD/scripts/exhibition.pads}"
  fi
  (cd "$build/bin" && ./KZQP_431) | tee -a "$KORVO_LOG" || status=$?
else
  # Headless, the front end that the game hands over to (the second run) stops at its first
  # frame, so that the parked game can be printed; in the window it goes on to its menus.
  if [ "$window" != 1 ]; then
    { [ -z "${KORVO_PADS:-}" ] || cat "$KORVO_PADS"; printf '\nrun 2\n0 stop\n'; } >"$KORVO_STATE/play.pads"
    export KORVO_PADS="$KORVO_STATE/play.pads"
  fi
  # The match program restores the league data block parked in video memory: park a
  # made-up league with an exhibition game between two clubs, played by the computer unless
  # --pad gave a controller a side.
  "$build/bin/mkleague" --park ${innings[@]+"${innings[@]}"} ${night[@]+"${night[@]}"} ${pads[@]+"${pads[@]}"}
  # MAINPLAY plays the game, parks the block and hands over to KZQP_431.
  # Its output is kept in mainplay.log, with the game's debug lines (KORVO_LOG), which only
  # the log shows.
  "$build/bin/MAINPLAY" | tee -a "$KORVO_LOG" || status=$?
fi
# Once a game has ended by MAINPLAY's hand-over, the game of the parked block is printed.
if [ "$status" = 0 ] && grep -q '^Leaving for' "$KORVO_LOG"; then
  echo
  echo "The parked league data block ($KORVO_STATE):"
  "$build/bin/lgread"
  grep '^Final score: ' "$KORVO_LOG" | tail -1 || true
fi
exit "$status"
