#!/usr/bin/env bash
# The gallery: walks KZQP_431 headless through its pages, and MAINPLAY and LONGHIT through
# their overlays' menus, with the pad routes of scripts/screens.routes, dumps one picture of
# each page by day and by night, measures how well every string on it reads and writes a
# plain HTML index.
#
#   scripts/screens.sh [-b BIN] [-o OUT] [-j JOBS] [ROUTE...]     (default: every route)
#
#   -b BIN   the bin folder of a Release build that holds disc.iso (tools/make_sample_disc.sh
#            BIN BIN/disc.iso); default build/rel/bin
#   -o OUT   the gallery's folder (default build/screens): index.html, the pictures
#            (ROUTE-N-day.png, ROUTE-N-night.png), each without its text (.bare.png), its
#            notes (.notes) and its readings (.txt)
#   -j JOBS  runs at once (default 2)
# Each route runs four times (twice when it is shot by day or night only): day and night (the front
# end's backdrop by KORVO_SEED 1 and 5, a game or contest parked under the lights), each
# with its text and without it
# (KORVO_TEXTNOTES, KORVO_TEXTOFF); tools' legibility compares the two.
# A reading is the WCAG contrast ratio of a string's worst letter against what stands behind
# that letter, lowest first; "hidden" is a string none of whose pixels is seen; then the strings
# cut by their panel's edge, standing outside any panel, or overlapping another. The page's
# strings under an open message box or on-screen keyboard are not noted, so not judged: they
# are not to be read while it is open. The index
# lists per page the lowest string and its ratio, marked when under 4.5, and those flags;
# OUT/flagged.txt lists every flagged string, and the last line counts the pictures that pass.
set -euo pipefail
cd "$(dirname "$0")/.."

bin=build/rel/bin out=build/screens jobs=2
while getopts "b:o:j:" opt; do
  case "$opt" in
    b) bin="$OPTARG" ;;
    o) out="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    *) sed -n '2,20p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "screens.sh: -j \"$jobs\" is not a number of runs" >&2; exit 2; }
bin=$(cd "$bin" && pwd)
[ -f "$bin/disc.iso" ] || { echo "screens.sh: no $bin/disc.iso (tools/make_sample_disc.sh $bin $bin/disc.iso)" >&2; exit 1; }
routes_file=$PWD/scripts/screens.routes
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d /tmp/korvo-screens.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The routes file: "route NAME START [day|night] [every N]" opens a route (shot by day or night only,
# dumped every Nth frame instead of its program's period;
# START: top, the warm top menu after an exhibition; season, a new season's schedule; career, the
# same season the first of a career of two; greats, the same season the second and last of a
# career of two, three players of other clubs inducted among its greats after the first; game,
# MAINPLAY on a parked one-inning exhibition of the computer's, its stadium intro first (seed
# 7: its post-game report waits as long as the script goes on); fielding, the same with
# controller 1 on the home club, which fields first and waits for its pitches; contest, LONGHIT
# on a parked two-man home-run contest of two outs a turn, seed 7); then words, each a step of
# controller 1: a button name presses it for two frames and waits 40 frames, "hold BUTTON"
# presses it and keeps it down until the next press (a page shown while a button is held),
# "wait N" waits N frames,
# "shot TEXT..." (the rest of the line) lets the page settle 60 frames and takes its picture,
# "at N" waits until frame N (of the run, or of the stage after an await), as a timed swing
# needs; "await TEXT..." waits until a string holding TEXT is drawn (a page whose time the run
# decides, such as a game's end) and counts the steps after it from there.
# Writes per route NAME.pads, NAME.start, NAME.every (the dump's period: drawing the match
# programs' pictures costs far more than playing them, so they dump every 300th, the front
# end every 30th, unless the route asks for a shorter one to catch a page that stands only a
# moment) and NAME.shots ("stage<TAB>frame<TAB>page": the frame counted from the
# stage's start, stage 0 the run's start, stage K the frame on which its Kth await's text
# was seen, which the run prints).
awk -v dir="$work" -v want="$*" '
  BEGIN { n = split(want, w, " "); for (i = 1; i <= n; ++i) wanted[w[i]] = 1 }
  function close_route() {
    if (route == "") return
    printf "%d stop\n", f + 10 > pads
    close(pads); close(shots)
  }
  { sub(/#.*/, "") }
  $1 == "route" {
    close_route()
    route = ""
    if (n > 0 && !($2 in wanted)) next
    route = $2; f = 0; stage = 0
    every = ($3 == "game" || $3 == "fielding" || $3 == "contest") ? 300 : 30
    for (i = 4; i < NF; ++i) if ($i == "every") every = $(i + 1)
    pads = dir "/" route ".pads"; shots = dir "/" route ".shots"
    print $3 > (dir "/" route ".start"); close(dir "/" route ".start")
    print every > (dir "/" route ".every"); close(dir "/" route ".every")
    print ($4 == "day" || $4 == "night" ? $4 : "day night") > (dir "/" route ".lights"); close(dir "/" route ".lights")
    print "0 plug 0 digital" > pads
    printf "" > shots
    print route > (dir "/routes")
    next
  }
  route == "" { next }
  $1 == "await" {
    line = $0; sub(/^[ \t]*await[ \t]+/, "", line)
    printf "%d await %s\n", f, line > pads
    f = 0; ++stage
    next
  }
  $1 == "shot" {
    # Settled, on a dumped picture: a warm start of the front end shows frame F in picture
    # 29 + F. MAINPLAY and LONGHIT name the picture of their frame 0 in their run, and the
    # frame an await meets is known only after the run: their shot is the next dumped picture, so
    # the page stands a whole period.
    f += 60
    known = every == 30 && stage == 0
    if (known) f = int((f + 29 + 29) / 30) * 30 - 29
    line = $0; sub(/^[ \t]*shot[ \t]+/, "", line)
    printf "%d\t%d\t%s\n", stage, f, line > shots
    f += known ? 40 : every
    next
  }
  {
    for (i = 1; i <= NF; ++i) {
      if ($i == "wait") { f += $(i + 1); ++i; continue }
      if ($i == "hold") { printf "%d buttons 0 %s\n", f, $(i + 1) > pads; f += 40; ++i; continue }
      if ($i == "at") {
        if ($(i + 1) < f) { printf "screens.sh: route %s: at %d comes before frame %d\n", route, $(i + 1), f > "/dev/stderr"; bad = 1; exit 2 }
        f = $(i + 1); ++i; continue
      }
      printf "%d buttons 0 %s\n%d buttons 0 none\n", f, $i, f + 2 > pads
      f += 40
    }
  }
  END { if (!bad) close_route() }
' "$routes_file" || exit 2
[ -f "$work/routes" ] || { echo "screens.sh: no such route: $*" >&2; exit 2; }

# One run: route, backdrop (day or night), with or without its text.
run_one() {
  local route=$1 light=$2 text=$3
  local st="$work/$route.$light.$text" seed=1
  [ "$light" = night ] && seed=5
  mkdir -p "$st/state"
  # A page awaited that never opens would hold the run for ever: every run stops well after
  # the longest route's end.
  export KORVO_DISC="$bin/disc.iso" KORVO_STATE="$st/state" KORVO_FRAMES=60000 KORVO_REALTIME=0 KORVO_SEED=$seed
  export KORVO_THREADS=1 KORVO_PADS="$work/$route.pads" KORVO_FRAMEDUMP="$st/frames"
  export KORVO_FRAMEDUMP_EVERY=$(cat "$work/$route.every")
  export KORVO_TEXTNOTES=1 KORVO_TEXTOFF=0
  [ "$text" = bare ] && export KORVO_TEXTOFF=1
  local night=() program=(KZQP_431 warmboot)
  [ "$light" = night ] && night=(--night)
  case "$(cat "$work/$route.start")" in
    season) "$bin/mkleague" --park --season >/dev/null ;;
    career) "$bin/mkleague" --park --season --career 2 >/dev/null ;;
    greats) "$bin/mkleague" --park --season --career 2 --greats 3 >/dev/null ;;
    game | fielding)
      local side=()
      [ "$(cat "$work/$route.start")" = fielding ] && side=(--pad home)
      "$bin/mkleague" --park --innings 1 "${side[@]}" "${night[@]}" >/dev/null
      program=(MAINPLAY)
      export KORVO_SEED=7
      ;;
    contest)
      "$bin/mkleague" --park --contest 2 "${night[@]}" >/dev/null
      program=(LONGHIT)
      export KORVO_SEED=7
      ;;
    *) "$bin/mkleague" --park >/dev/null ;;
  esac
  "$bin/${program[0]}" "${program[@]:1}" >"$st/log" 2>&1 || echo "screens.sh: $route ($light, $text) ended with status $?" >&2
}
export -f run_one
export bin work
# The match programs' routes (a whole game) and the careers' (seasons simulated) are the
# longest: they start first, so that no long run is left alone at the end.
for kind in long short; do
  while read -r route; do
    case "$(cat "$work/$route.start")" in game | fielding | contest | career | greats) [ "$kind" = long ] || continue ;; *) [ "$kind" = short ] || continue ;; esac
    for light in $(cat "$work/$route.lights"); do
      for text in text bare; do echo "$route $light $text"; done
    done
  done <"$work/routes"
done | xargs -P "$jobs" -L1 bash -c 'run_one "$@"' _

# The pictures, their readings and the index.
{
  echo '<!DOCTYPE html><html><head><meta charset="utf-8"><title>KZQP_431, MAINPLAY and LONGHIT pages</title>'
  echo '<style>body{font-family:sans-serif}td{vertical-align:top;padding:4px}img{width:320px}.low{color:#b00}</style>'
  echo '</head><body><h1>KZQP_431, MAINPLAY and LONGHIT pages</h1>'
  echo '<p>Each string&apos;s contrast ratio against what stands behind it (WCAG); the lowest per picture, red under 4.5.</p>'
  echo '<table><tr><th>page</th><th>day</th><th>night</th></tr>'
} >"$out/index.html"
: >"$out/lowest.txt"
: >"$out/flagged.txt"
while read -r route; do
  k=0
  every=$(cat "$work/$route.every")
  while IFS=$'\t' read -r stage frame page; do
    k=$((k + 1))
    printf '<tr><td>%s<br><small>%s %d</small></td>' "$page" "$route" "$k" >>"$out/index.html"
    for light in day night; do
      base="$route-$k-$light"
      with="$work/$route.$light.text" bare="$work/$route.$light.bare"
      first=$(sed -n 's/^Frame dump: frame 0 is picture \([0-9]*\)$/\1/p' "$with/log" 2>/dev/null | head -n1 || true)
      # The frame on which the stage's await was met (0 for the run's start).
      began=0
      [ "$stage" -gt 0 ] && [ -n "$first" ] &&
        began=$(grep '^Pad script: .* seen at frame [0-9]*$' "$with/log" | sed -n "${stage}s/.* seen at frame //p" || true)
      cell="no picture"
      grep -qw "$light" "$work/$route.lights" || cell="not shot by $light"
      if [ -n "$first" ] && [ -n "$began" ]; then
        pic=$(( (first + began + frame + every - 1) / every * every ))
        name=$(printf 'frame_%06d' "$pic")
        if [ -f "$with/frames/$name.png" ] && [ -f "$bare/frames/$name.png" ]; then
          cp "$with/frames/$name.png" "$out/$base.png"
          cp "$with/frames/$name.txt" "$out/$base.notes"
          # Kept so that the measure can be run again on the same pictures.
          cp "$bare/frames/$name.png" "$out/$base.bare.png"
          "$bin/legibility" "$out/$base.png" "$bare/frames/$name.png" "$out/$base.notes" >"$out/$base.txt"
          # "RATIO PIXELS TEXT" or "RATIO hidden TEXT", the ratio right-aligned.
          low=$(grep -v '^\(cut\|outside\|overlap\):' "$out/$base.txt" | head -n1 | sed 's/^ *//' || true)
          flags=$(grep '^\(cut\|outside\|overlap\):' "$out/$base.txt" || true)
          [ -z "$flags" ] || printf '%s\n' "$flags" | sed "s|^|$base\t|" >>"$out/flagged.txt"
          if [ -z "$low" ]; then
            cell="<a href=\"$base.png\"><img src=\"$base.png\"></a><br>no string"
          else
            ratio=${low%% *} seen=${low#* }
            said=${seen#* }
            [ "${seen%% *}" = hidden ] && said="(hidden) $said"
            cls=""
            awk -v r="$ratio" 'BEGIN { exit !(r < 4.5) }' && cls=' class="low"'
            esc=$(printf '%s' "$said" | sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g')
            cell="<a href=\"$base.png\"><img src=\"$base.png\"></a><br><span$cls>$ratio</span> $esc <a href=\"$base.txt\">all</a>"
          fi
          if [ -n "$flags" ]; then
            said=$(printf '%s\n' "$flags" | sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g' | paste -sd'|' | sed 's/|/<br>/g')
            cell="$cell<br><span class=\"low\">$said</span>"
          fi
          printf '%s\t%s\t%s\n' "$base" "$page" "${low:-none}" >>"$out/lowest.txt"
        fi
      fi
      printf '<td>%s</td>' "$cell" >>"$out/index.html"
    done
    echo '</tr>' >>"$out/index.html"
  done <"$work/$route.shots"
done <"$work/routes"
echo '</table></body></html>' >>"$out/index.html"
pictures=$(wc -l <"$out/lowest.txt")
low=$(awk -F'\t' '{ split($3, w, " "); if ($3 == "none" || w[1] + 0 >= 4.5) next; ++n } END { print n + 0 }' "$out/lowest.txt")
flagged=$(cut -f1 "$out/flagged.txt" | sort -u | wc -l)
# The flagged list told from the readings by its name: when it is empty, NR == FNR would hold
# all through the readings and count none of them.
passing=$(awk -F'\t' 'FILENAME == ARGV[1] { bad[$1] = 1; next } { split($3, w, " "); if (!($1 in bad) && ($3 == "none" || w[1] + 0 >= 4.5)) ++n } END { print n + 0 }' \
  "$out/flagged.txt" "$out/lowest.txt")
echo "screens.sh: $pictures pictures in $out/index.html: $low under 4.5, $flagged flagged (cut, outside or overlapping), $passing passing"
